// The files the game writes by name (a demo, last.zdemo, the trace): made
// new or emptied when regular, refused at once when anything else, and
// last.zdemo never written through a link.
#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "odd_files.h"
#include "test_support.h"

namespace {

enum class place { new_file, regular, named_pipe, directory, device, dangling_link };

struct write_case {
  const char *name;
  place what;
  bool no_link;
  const char *refused;  // a part of the refusal, or null when it opens
};

// Puts the thing at path; a dangling link points at path + ".target".
void make_place(const std::string &path, place what) {
  switch (what) {
    case place::new_file:
      break;
    case place::regular:
      write_file(path, "an older recording");
      break;
    case place::named_pipe:
      make_odd_file(path, odd_file::named_pipe, 0);
      break;
    case place::directory:
      make_odd_file(path, odd_file::directory, 0);
      break;
    case place::device:
      make_odd_file(path, odd_file::device, 0);
      break;
    case place::dangling_link:
      ASSERT_EQ(symlink((path + ".target").c_str(), path.c_str()), 0);
      break;
  }
}

TEST(RegularFile, AFileToWriteIsNewOrRegularAndNeverWaitedOn) {
  const write_case cases[] = {
      {"a new file", place::new_file, false, nullptr},
      {"a regular file", place::regular, true, nullptr},
      {"a named pipe without a reader", place::named_pipe, false, "a named pipe, not a file"},
      {"a directory", place::directory, false, "a directory, not a file"},
      {"/dev/zero", place::device, false, "a device, not a file"},
      {"a dangling link to the game's own file", place::dangling_link, true,
       "a symbolic link, not a file"},
      {"a dangling link the player named", place::dangling_link, false, nullptr},
  };
  for (const write_case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_scratch_dir() + "/out.zdemo";
    make_place(path, c.what);
    std::string error;
    FILE *file = open_file_for_writing(path, c.no_link, error);
    struct stat target;
    const bool target_made = stat((path + ".target").c_str(), &target) == 0;
    if (!c.refused) {
      ASSERT_NE(file, nullptr) << error;
      EXPECT_EQ(std::fputs("new", file), 1);
      EXPECT_EQ(std::fclose(file), 0);
      EXPECT_EQ(read_file(path), "new") << "emptied first";
      continue;
    }
    EXPECT_EQ(file, nullptr);
    EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    EXPECT_FALSE(target_made) << "written through the link";
    if (file) std::fclose(file);
  }
}

}  // namespace
