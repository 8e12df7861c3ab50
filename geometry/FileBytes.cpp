/*
 * Reads an open file to its end in 20,000-byte chunks, stopping at the first read that returns
 * nothing.
 */
#include "geometry/FileBytes.h"

#include "platform/sys/File.h"

std::vector<uint8_t> FileBytes::ReadAll(sys::File* file) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[20000];
  size_t read;
  while ((read = sys::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + read);
  return bytes;
}
