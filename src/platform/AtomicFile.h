#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class FileReadResult { Read, Missing, Failed };

// Reads the whole file into `contents`. Missing means there is no such file (the caller's defaults apply);
// Failed means it exists but could not be read, which must never be mistaken for an empty file.
FileReadResult ReadWholeFile(const std::string& path, std::string& contents);

// The steps of one atomic replace, in order.
enum class ReplaceStep { WriteTemporary, FlushTemporary, Rename };

// Called after each step; returning false stops the replace right there, as if the process had died
// (nothing is cleaned up). Lets a test prove that an interrupted save leaves the old file whole.
using ReplaceStepHook = std::function<bool(ReplaceStep)>;

// Replaces the file at `path` with `contents` so that a reader, or the file after a crash, is either the
// old file or the new one: a temporary file in the same folder is written, flushed to the disk and renamed
// over the old one. Creates the folder when it is missing; keeps the old file's permissions; a symbolic
// link is followed so the link stays in place.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceStepHook& hook = {});

}  // namespace platform
