#pragma once

namespace Qel::Sg {

class zeNode;

/// Prints an outline of the graph below `root` to the standard output (zeOutput), the root at
/// indentation level `depth` (0: none): one line per node with its class and name and, for a
/// transform, its transform source; one line per attribute of attribute sets, with a summary of
/// geometry. A node met again through a shared sub-graph gets one line marked with its instance
/// number and is not expanded again. Does nothing for a null root.
void zeSgPrint(zeNode* root, int depth);

} // namespace Qel::Sg
