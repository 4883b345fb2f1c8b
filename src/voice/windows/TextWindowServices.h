#pragma once

namespace sorvel {

// Connects the recognised-text window to the program's services: translation through the Baidu request,
// copy buttons through the clipboard (copy only, nothing is pasted), confirmations through the toast.
void connectTextWindowServices();

}  // namespace sorvel
