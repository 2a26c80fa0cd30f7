// Whole-file reads and safe whole-file writes, with UTF-8 paths on every
// platform (wide-character calls on Windows).
#pragma once

#include <string>

// Reads the whole file in binary. False if it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& contents);

// Writes `contents` to a new file beside `path` and puts it in place of
// `path` only when everything was written, flushed and closed. On any
// failure it returns false, removes the temporary file and leaves an
// existing `path` exactly as it was.
bool replaceFileContents(const std::string& path, const std::string& contents);
