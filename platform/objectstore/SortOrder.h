#pragma once

namespace objectstore {

// The direction Results::sorted orders a property in; ties always keep stored order (`_key` ascending).
enum class SortOrder { ascending, descending };

}  // namespace objectstore
