// What -w does with what is already at its target.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string SPOKEN = "Hello.";
const std::string OLD = "old";

enum class setup {
  nothing,
  file_0644,
  file_0600,
  file_0444,
  file_in_read_only_folder,
  link_to_file,
  dangling_link,
  link_loop,
  fifo,
  terminal,
  directory,
};

enum class audio_at { nowhere, file, reader, standard_output };

// The mode a new file gets: 0666 less the umask the tool inherits.
constexpr int NEW_FILE_MODE = -1;

struct target_case {
  const char *label;
  setup kind;
  std::string target;  // the -w argument, run in folder a; empty for a terminal's name
  int status;
  const char *message;  // part of the one error line; nullptr: nothing on standard error
  audio_at audio;
  std::string audio_file;            // for audio_at::file, under the scratch folder
  int mode;                          // of audio_file, or of kept_file; 0: not checked
  std::string kept_file;             // must still hold OLD
  fs::file_type after;               // what the target itself is afterwards
  std::vector<std::string> a_after;  // entries of folder a, sorted
  std::vector<std::string> b_after;  // entries of folder b, sorted
};

int current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<int>(mask);
}

int mode_of(const fs::path &p) {
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

void write_file(const fs::path &p, const std::string &text, mode_t mode) {
  write_bytes(p, text);
  ASSERT_EQ(chmod(p.c_str(), mode), 0);
}

// Every entry below root, root included, now belongs to user.
void give_tree(const fs::path &root, user_ids user) {
  ASSERT_EQ(lchown(root.c_str(), user.uid, user.gid), 0);
  for (const auto &e : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(lchown(e.path().c_str(), user.uid, user.gid), 0) << e.path();
  }
}

// A pseudo-terminal in raw mode: what the tool writes to its slave side
// comes out of the master unchanged.
struct terminal {
  int master = -1;
  int slave = -1;
  std::string name;
  terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) std::abort();
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~terminal() {
    if (slave >= 0) close(slave);
    close(master);
  }
};

// Reads everything from fd until it ends (EOF, or EIO from a terminal).
std::string drain(int fd) {
  std::string got;
  char buf[65536];
  for (ssize_t r; (r = read(fd, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(r));
  return got;
}

void expect_speech(const std::string &bytes, bool streamed) {
  const wav_file w = parse_wav(bytes);
  ASSERT_TRUE(w.ok);
  EXPECT_TRUE(w.samples == library_speech(SPOKEN));
  EXPECT_EQ(w.data_size, streamed ? 0xFFFFFFFFu : 2 * w.samples.size());
}

TEST(ToolTargets, EachKindOfTargetGetsWhatUsersExpect) {
  ASSERT_FALSE(library_speech(SPOKEN).empty());
  const bool root = geteuid() == 0;
  const std::string n254(254, 'n'), n255(255, 'n'), n256(256, 'n');
  const std::vector<std::string> out = {"out.wav"};
  using ft = fs::file_type;
  // clang-format off
  const target_case cases[] = {
      {"new file", setup::nothing, "out.wav", 0, nullptr, audio_at::file, "a/out.wav", NEW_FILE_MODE, "",
       ft::regular, out, {}},
      {"file 0644", setup::file_0644, "out.wav", 0, nullptr, audio_at::file, "a/out.wav", 0644, "",
       ft::regular, out, {}},
      {"private file keeps 0600", setup::file_0600, "out.wav", 0, nullptr, audio_at::file, "a/out.wav", 0600,
       "", ft::regular, out, {}},
      {"read-only file in a writable folder", setup::file_0444, "out.wav", 1,
       "cannot write 'out.wav': Permission denied", audio_at::nowhere, "", 0444, "a/out.wav", ft::regular,
       out, {}},
      {"writable file in a read-only folder", setup::file_in_read_only_folder, "out.wav", 1,
       "cannot write 'out.wav': no new file can be made beside it: Permission denied", audio_at::nowhere, "",
       0644, "a/out.wav", ft::regular, out, {}},
      // Folder a is read-only here: the new file is made beside the link's target.
      {"link to a file in another folder", setup::link_to_file, "out.wav", 0, nullptr, audio_at::file,
       "b/real.wav", 0600, "", ft::symlink, out, {"real.wav"}},
      {"dangling link", setup::dangling_link, "out.wav", 0, nullptr, audio_at::file, "b/new.wav",
       NEW_FILE_MODE, "", ft::symlink, out, {"new.wav"}},
      {"link loop", setup::link_loop, "out.wav", 1, "cannot write 'out.wav': Too many levels of symbolic links",
       audio_at::nowhere, "", 0, "", ft::symlink, out, {}},
      {"FIFO with a reader", setup::fifo, "out.wav", 0, nullptr, audio_at::reader, "", 0, "", ft::fifo, out, {}},
      {"terminal", setup::terminal, "", 0, nullptr, audio_at::reader, "", 0, "", ft::character, {}, {}},
      {"/dev/null", setup::nothing, "/dev/null", 0, nullptr, audio_at::nowhere, "", 0, "", ft::character, {},
       {}},
      {"/dev/full", setup::nothing, "/dev/full", 1, "cannot write '/dev/full': No space left on device",
       audio_at::nowhere, "", 0, "", ft::character, {}, {}},
      {"directory", setup::directory, "out.wav", 1, "cannot write 'out.wav': it is a directory",
       audio_at::nowhere, "", 0, "", ft::directory, out, {}},
      {"- is standard output", setup::nothing, "-", 0, nullptr, audio_at::standard_output, "", 0, "",
       ft::not_found, {}, {}},
      {"254-byte name", setup::nothing, n254, 0, nullptr, audio_at::file, "a/" + n254, NEW_FILE_MODE, "",
       ft::regular, {n254}, {}},
      {"255-byte name", setup::nothing, n255, 0, nullptr, audio_at::file, "a/" + n255, NEW_FILE_MODE, "",
       ft::regular, {n255}, {}},
      // A name too long to look up at all.
      {"256-byte name", setup::nothing, n256, 1, "File name too long", audio_at::nowhere, "", 0, "",
       ft::none, {}, {}},
  };
  // clang-format on
  for (const target_case &c : cases) {
    SCOPED_TRACE(c.label);
    const scratch_dir dir;
    const fs::path a = dir.path() / "a";
    const fs::path b = dir.path() / "b";
    fs::create_directory(a);
    fs::create_directory(b);
    const fs::path fifo = dir.path() / "fifo";
    std::optional<terminal> tty;
    std::string target = c.target;
    switch (c.kind) {
      case setup::nothing:
        break;
      case setup::file_0644:
        write_file(a / "out.wav", OLD, 0644);
        break;
      case setup::file_0600:
        write_file(a / "out.wav", OLD, 0600);
        break;
      case setup::file_0444:
        write_file(a / "out.wav", OLD, 0444);
        break;
      case setup::file_in_read_only_folder:
        write_file(a / "out.wav", OLD, 0644);
        break;
      case setup::link_to_file:
        write_file(b / "real.wav", OLD, 0600);
        fs::create_symlink("../b/real.wav", a / "out.wav");
        break;
      case setup::dangling_link:
        fs::create_symlink("../b/new.wav", a / "out.wav");
        break;
      case setup::link_loop:
        fs::create_symlink("out.wav", a / "out.wav");
        break;
      case setup::fifo:
        // A second name, outside the two folders, for the FIFO even if the
        // tool were to replace it: the reader can always be let go.
        ASSERT_EQ(mkfifo((a / "out.wav").c_str(), 0644), 0);
        ASSERT_EQ(link((a / "out.wav").c_str(), fifo.c_str()), 0);
        break;
      case setup::terminal:
        tty.emplace();
        target = tty->name;
        break;
      case setup::directory:
        fs::create_directory(a / "out.wav");
        break;
    }
    // Permission checks must hold for an ordinary user; as root, the tool
    // runs as one, which also keeps it away from the real /dev.
    tool_streams streams{.cwd = a};
    if (root) {
      streams.as_user = unprivileged_user();
      give_tree(dir.path(), *streams.as_user);
      if (tty) {
        ASSERT_EQ(chown(tty->name.c_str(), streams.as_user->uid, streams.as_user->gid), 0);
      }
    }
    if (c.kind == setup::file_in_read_only_folder || c.kind == setup::link_to_file) {
      ASSERT_EQ(chmod(a.c_str(), 0555), 0);
    }

    std::string heard;
    std::thread reader;
    if (c.kind == setup::fifo) {
      reader = std::thread([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        heard = drain(fd);
        close(fd);
      });
    } else if (tty) {
      reader = std::thread([&] { heard = drain(tty->master); });
    }

    const tool_run r = run_tool({"--exact-joins", "-w", target, SPOKEN}, streams);

    if (c.kind == setup::fifo) {
      // A reader still waiting for a writer (the tool never opened the FIFO) is let go.
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
    if (tty) {
      close(tty->slave);  // the master reads to the end, then EIO
      tty->slave = -1;
    }
    if (reader.joinable()) reader.join();
    ASSERT_EQ(chmod(a.c_str(), 0755), 0);

    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.message == nullptr) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err.rfind("parlanox: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    const int new_mode = 0666 & ~current_umask();
    switch (c.audio) {
      case audio_at::nowhere:
        EXPECT_EQ(r.out, "");
        break;
      case audio_at::file:
        expect_speech(read_bytes(dir.path() / c.audio_file), false);
        break;
      case audio_at::reader:
        expect_speech(heard, true);
        break;
      case audio_at::standard_output:
        expect_speech(r.out, true);
        break;
    }
    if (!c.kept_file.empty()) {
      EXPECT_TRUE(read_bytes(dir.path() / c.kept_file) == OLD) << "the old file was changed";
    }
    const std::string &checked = c.audio == audio_at::file ? c.audio_file : c.kept_file;
    if (c.mode != 0) {
      EXPECT_EQ(mode_of(dir.path() / checked), c.mode == NEW_FILE_MODE ? new_mode : c.mode);
    }
    std::error_code ec;
    EXPECT_EQ(fs::symlink_status(a / target, ec).type(), c.after);
    // No temporary file is left in either folder.
    EXPECT_EQ(sorted_entries(a), c.a_after);
    EXPECT_EQ(sorted_entries(b), c.b_after);
  }
}

// Outputs that would write over each other or over the input are refused
// before anything is written, whatever names reach the same file.
TEST(ToolTargets, NamesThatReachTheSameFileAreRefused) {
  const struct {
    const char *label;
    std::vector<std::string> args;
    const char *message;  // part of the one error line; nullptr: accepted
  } cases[] = {
      {"one new file twice", {"-w", "new.wav", "--timings", "new.wav"}, "are the same file"},
      {"one file twice", {"-w", "old.wav", "--timings", "old.wav"}, "give each output its own"},
      {"through a link", {"-w", "old.wav", "--timings", "link.wav"}, "are the same file"},
      {"through a hard link", {"-w", "hard.wav", "--timings", "old.wav"}, "are the same file"},
      {"through a dangling link",
       {"-w", "dangling", "--timings", "made.json"},
       "are the same file"},
      {"in another spelling", {"-w", "old.wav", "--timings", "./sub/../old.wav"}, "same file"},
      {"- twice", {"-w", "-", "--timings", "-"}, "are the same file"},
      {"standard output by two names", {"--stdout", "--timings", "/dev/stdout"}, "same file"},
      {"the input as audio", {"-f", "in.txt", "-w", "in.txt"}, "it would overwrite the input"},
      {"the input as timings",
       {"-f", "in.txt", "-w", "a.wav", "--timings", "in-link.txt"},
       "it would overwrite the input"},
      {"a device twice", {"-w", "/dev/null", "--timings", "/dev/null"}, nullptr},
      {"two files", {"-w", "old.wav", "--timings", "old.json"}, nullptr},
      {"two files in one folder spelled twice",
       {"-w", "old.wav", "--timings", "./sub/../t.json"},
       nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const scratch_dir dir;
    const fs::path d = dir.path();
    fs::create_directory(d / "sub");
    write_bytes(d / "old.wav", OLD);
    write_bytes(d / "in.txt", SPOKEN);
    fs::create_symlink("old.wav", d / "link.wav");
    fs::create_symlink("in.txt", d / "in-link.txt");
    fs::create_symlink("made.json", d / "dangling");
    ASSERT_EQ(link((d / "old.wav").c_str(), (d / "hard.wav").c_str()), 0);
    const std::vector<std::string> before = dir.entries();
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "-f") == args.end()) args.push_back(SPOKEN);
    const tool_run r = run_tool(args, {.cwd = d, .time_limit = 60});
    if (c.message == nullptr) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("parlanox: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.entries(), before);
    EXPECT_TRUE(read_bytes(d / "old.wav") == OLD);
    EXPECT_TRUE(read_bytes(d / "in.txt") == SPOKEN);
  }
}

// A name of one of the tool's own descriptors is written through that
// descriptor, whatever it is open to: a pipe has no path to follow.
TEST(ToolTargets, NamesOfTheToolsDescriptorsAreWrittenThrough) {
  const struct {
    const char *name;
    bool to_stderr;
  } cases[] = {
      {"/dev/stdout", false}, {"/dev/fd/1", false}, {"/proc/self/fd/1", false},
      {"/dev/stderr", true},  {"/dev/fd/2", true},  {"/proc/self/fd/2", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const tool_run audio = run_tool({"--exact-joins", "-q", "-w", c.name, SPOKEN});
    EXPECT_EQ(audio.status, 0) << audio.err;
    expect_speech(c.to_stderr ? audio.err : audio.out, true);

    const scratch_dir dir;
    const tool_run timed =
        run_tool({"-q", "-w", "a.wav", "--timings", c.name, SPOKEN}, {.cwd = dir.path()});
    EXPECT_EQ(timed.status, 0) << timed.err;
    EXPECT_NE((c.to_stderr ? timed.err : timed.out).find("{\"type\":\"word\""), std::string::npos);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.wav"});
  }
  // Standard output redirected to a file is that file, sizes and all.
  const scratch_dir dir;
  const tool_run r =
      run_tool({"--exact-joins", "-w", "/dev/stdout", SPOKEN}, {.out_file = dir.path() / "o.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_speech(read_bytes(dir.path() / "o.wav"), false);
}

// The audio and the timings replace what was there together or not at
// all: when either cannot be completed, both old files stay.
TEST(ToolTargets, AudioAndTimingsAreReplacedTogetherOrNotAtAll) {
  const struct {
    const char *label;
    std::string wav, timings;  // /dev/full cannot take what is written
  } cases[] = {
      {"the timings fail", "old.wav", "/dev/full"},
      {"the audio fails", "/dev/full", "old.json"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const scratch_dir dir;
    write_bytes(dir.path() / "old.wav", OLD);
    write_bytes(dir.path() / "old.json", OLD);
    const tool_run r = run_tool({"-w", c.wav, "--timings", c.timings, SPOKEN}, {.cwd = dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(read_bytes(dir.path() / "old.wav") == OLD);
    EXPECT_TRUE(read_bytes(dir.path() / "old.json") == OLD);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"old.json", "old.wav"}));
  }
}

// Runs writing the same pair at once leave the audio and the timings of
// one run, never one's audio beside another's timings.
TEST(ToolTargets, RunsWritingTheSamePairAtOnceLeaveOneRunsPair) {
  const std::vector<std::string> texts = {"One.", "Two, too.", "Three trees.", "Four for all."};
  const scratch_dir dir;
  std::vector<std::pair<std::string, std::string>> expected;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(
        run_tool({"-q", "-w", n + ".wav", "--timings", n + ".json", texts[i]}, {.cwd = dir.path()})
            .status,
        0);
    expected.emplace_back(read_bytes(dir.path() / (n + ".wav")),
                          read_bytes(dir.path() / (n + ".json")));
  }
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::thread> runs;
    std::vector<int> status(texts.size(), -1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      runs.emplace_back([&, i] {
        status[i] = run_tool({"-q", "-w", "pair.wav", "--timings", "pair.json", texts[i]},
                             {.cwd = dir.path()})
                        .status;
      });
    }
    for (std::thread &t : runs) t.join();
    for (const int s : status) EXPECT_EQ(s, 0);
    const std::pair<std::string, std::string> got(read_bytes(dir.path() / "pair.wav"),
                                                  read_bytes(dir.path() / "pair.json"));
    EXPECT_NE(std::find(expected.begin(), expected.end(), got), expected.end());
  }
}

// Runs take turns placing their files by an exclusive lock (flock) on the
// folder: while another holds it, a run's complete files wait beside the
// old ones.
TEST(ToolTargets, FilesArePlacedOnlyUnderTheFoldersLock) {
  const scratch_dir dir;
  write_bytes(dir.path() / "pair.wav", OLD);
  write_bytes(dir.path() / "pair.json", OLD);
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  std::atomic<bool> done = false;
  tool_run r;
  std::thread run([&] {
    r = run_tool({"-q", "--exact-joins", "-w", "pair.wav", "--timings", "pair.json", SPOKEN},
                 {.cwd = dir.path()});
    done = true;
  });
  // Both files wait, complete, under their temporary names.
  for (int i = 0; i < 200 && dir.entries().size() < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done);
  EXPECT_EQ(dir.entries().size(), 4u);
  EXPECT_TRUE(read_bytes(dir.path() / "pair.wav") == OLD);
  EXPECT_TRUE(read_bytes(dir.path() / "pair.json") == OLD);
  close(folder);
  run.join();
  EXPECT_EQ(r.status, 0) << r.err;
  expect_speech(read_bytes(dir.path() / "pair.wav"), false);
  EXPECT_NE(read_bytes(dir.path() / "pair.json").find("\"word\""), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pair.json", "pair.wav"}));
}

// Replacing a file keeps its owner, which only the superuser can give away.
TEST(ToolTargets, TheSuperuserKeepsOwnerAndModeOfWhatItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a file another user owns";
  const user_ids other = unprivileged_user();
  const struct {
    mode_t mode;
    bool others;  // belongs to the other user
  } cases[] = {
      {0640, true}, {0444, false},  // read-only, but the superuser may write it
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const scratch_dir dir;
    const fs::path file = dir.path() / "out.wav";
    write_file(file, OLD, c.mode);
    if (c.others) {
      ASSERT_EQ(chown(file.c_str(), other.uid, other.gid), 0);
    }
    const tool_run r = run_tool({"--exact-joins", "-w", "out.wav", SPOKEN}, {.cwd = dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_speech(read_bytes(file), false);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.others ? other.uid : 0u);
    EXPECT_EQ(st.st_gid, c.others ? other.gid : getegid());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
  }
}

}  // namespace
