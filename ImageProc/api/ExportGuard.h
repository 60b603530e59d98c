// No exception crosses the exported boundary: an entry whose work throws (an
// allocation that failed inside a container, say) answers with its failure
// value instead.
#pragma once

namespace kelto {

template <typename Result, typename Operation>
Result Guarded(Result onFailure, Operation operation) noexcept {
    try {
        return operation();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace kelto
