#pragma once

namespace sys {

// Large working buffers that are freed and allocated again over and over (the page
// compression of the PDF and print engines, the page store's compression of each laid-out
// page) stay with the process: blocks up to 32 MB come from the heap rather than from fresh
// mappings, and up to 64 MB of free heap is kept instead of being handed back to the system
// after each page. Set once, for the whole process; later calls do nothing.
void keepLargeBuffersOnHeap();

} // namespace sys
