// quarn-slow-fs: a FUSE file system that shows a folder read-only and waits a given time in
// every operation, a stand-in for a share whose every request is a round trip. It counts the
// operations it answered and writes the count when it is unmounted.
// Usage: quarn-slow-fs SOURCE MOUNTPOINT DELAY_MICROSECONDS COUNT_FILE [FUSE OPTIONS...]
#define FUSE_USE_VERSION 35
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string source;
std::chrono::microseconds delay{0};
std::string countFile;
std::atomic<long> operations{0};

// Every operation pays the round trip first.
std::string RoundTrip(const char* path) {
  std::this_thread::sleep_for(delay);
  operations.fetch_add(1, std::memory_order_relaxed);
  return source + path;
}

int Errno(int result) {
  return result < 0 ? -errno : result;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;  // the source's inodes, so the walk's loop guard sees real identities
  return nullptr;
}

void Destroy(void*) {
  if (FILE* out = std::fopen(countFile.c_str(), "w")) {
    std::fprintf(out, "%ld\n", operations.load());
    std::fclose(out);
  }
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  if (fi) {
    std::this_thread::sleep_for(delay);
    operations.fetch_add(1, std::memory_order_relaxed);
    return Errno(fstat(static_cast<int>(fi->fh), st));
  }
  return Errno(lstat(RoundTrip(path).c_str(), st));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  const ssize_t length = readlink(RoundTrip(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int OpenDir(const char* path, fuse_file_info* fi) {
  DIR* dir = opendir(RoundTrip(path).c_str());
  if (!dir) return -errno;
  fi->fh = reinterpret_cast<std::uintptr_t>(dir);
  return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi,
            fuse_readdir_flags) {
  RoundTrip("");
  DIR* dir = reinterpret_cast<DIR*>(fi->fh);
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  return 0;
}

int ReleaseDir(const char*, fuse_file_info* fi) {
  RoundTrip("");
  closedir(reinterpret_cast<DIR*>(fi->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = open(RoundTrip(path).c_str(), fi->flags);
  if (fd < 0) return -errno;
  fi->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  RoundTrip("");
  return Errno(static_cast<int>(pread(static_cast<int>(fi->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* fi) {
  RoundTrip("");
  close(static_cast<int>(fi->fh));
  return 0;
}

int StatFs(const char* path, struct statvfs* st) {
  return Errno(statvfs(RoundTrip(path).c_str(), st));
}

int Access(const char* path, int mask) {
  return Errno(access(RoundTrip(path).c_str(), mask));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s SOURCE MOUNTPOINT DELAY_MICROSECONDS COUNT_FILE [FUSE OPTIONS...]\n",
                 argv[0]);
    return 2;
  }
  char* resolved = realpath(argv[1], nullptr);
  if (!resolved) {
    std::perror(argv[1]);
    return 2;
  }
  source = resolved;
  std::free(resolved);
  delay = std::chrono::microseconds(std::strtol(argv[3], nullptr, 10));
  countFile = argv[4];

  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readlink = ReadLink;
  ops.open = Open;
  ops.read = Read;
  ops.release = Release;
  ops.statfs = StatFs;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.init = Init;
  ops.destroy = Destroy;
  ops.access = Access;

  // Read-only, answered by kThreads threads of its own, so the file system never limits how
  // many requests wait at once. libfuse's own loop is not used: it has hung at the unmount.
  constexpr int kThreads = 256;
  std::vector<char*> args{argv[0], const_cast<char*>("-o"),
                          const_cast<char*>("ro,default_permissions")};
  for (int i = 5; i < argc; ++i) args.push_back(argv[i]);
  fuse_args fuseArgs = FUSE_ARGS_INIT(static_cast<int>(args.size()), args.data());
  fuse* fs = fuse_new(&fuseArgs, &ops, sizeof ops, nullptr);
  if (!fs) return 1;
  if (fuse_mount(fs, argv[2]) != 0) {
    fuse_destroy(fs);
    return 1;
  }
  fuse_session* session = fuse_get_session(fs);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([session] {
      fuse_buf buffer{};
      while (!fuse_session_exited(session)) {
        const int got = fuse_session_receive_buf(session, &buffer);
        if (got == -EINTR || got == -EAGAIN) continue;
        if (got <= 0) break;  // -ENODEV: unmounted
        fuse_session_process_buf(session, &buffer);
      }
      std::free(buffer.mem);
      fuse_session_exit(session);
    });
  }
  for (std::thread& thread : threads) thread.join();
  fuse_unmount(fs);
  fuse_destroy(fs);  // calls Destroy, which writes the count
  return 0;
}
