#pragma once

namespace eng {

// Keeps the user's files across visits where the file system itself forgets them. In a
// browser the files live in memory; the page mounts the settings and data folders on
// IndexedDB and brings them back before the program starts (engine/platform/web/storage-pre.js),
// and Flush copies them out again. Elsewhere files stay on their own and Flush does nothing.
class BrowserStorage {
 public:
  // Copies the folders' changes to the browser's storage; called after every save. One
  // copy runs at a time; changes made meanwhile are copied by one more after it.
  static void Flush();
};

}  // namespace eng
