// A small tmpfs for full-disk tests: mounted at a new folder, unmounted when
// the test ends. Mounting needs root; a test skips when it cannot be had.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace remnexa::testing {

class SmallDisk {
public:
    // Creates the folder `path` and mounts a tmpfs of `size` there (mount's
    // size text: "64k", "1m").
    SmallDisk(const std::string& path, const std::string& size) : path_(path) {
        std::filesystem::create_directory(path_);
        mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace remnexa::testing
