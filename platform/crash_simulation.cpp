// The model behind the simulated crashes: files (nodes) with their durable
// bytes and the changes since, and names with the node they link to now and
// the one they link to on the disk. Guarded by one mutex, since a background
// sync reports from its own thread.
#include "platform/crash_simulation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace remnexa::platform {

namespace detail {
bool CrashHookActive = false;
}  // namespace detail

namespace {

struct Change {
    uint64_t number = 0;  // in the order the changes were made
    bool truncate = false;
    uint64_t offset = 0;  // a write: where; a truncation: the new size
    std::string bytes;
};

struct Node {
    std::string durable;          // the bytes as of the last sync
    std::vector<Change> pending;  // written since
};

constexpr int NoNode = -1;
constexpr uint64_t SectorSize = 512;

struct Name {
    int current = NoNode;  // what the path names now
    int durable = NoNode;  // what it names after a crash, as of the last folder sync
};

struct Model {
    std::vector<Node> nodes;
    std::map<std::string, Name> names;
};

std::mutex Lock;
Model Live;
std::optional<Model> Frozen;  // the model at the crash point
std::map<int, int> OpenNodes;  // descriptor -> node
uint64_t Calls = 0;
uint64_t Changes = 0;
uint64_t CrashBefore = 0;

std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

std::string FolderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

void Apply(std::string& bytes, const Change& change) {
    if (change.truncate) {
        bytes.resize(change.offset);
        return;
    }
    if (bytes.size() < change.offset + change.bytes.size()) bytes.resize(change.offset + change.bytes.size());
    bytes.replace(change.offset, change.bytes.size(), change.bytes);
}

bool ReadDisk(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    bytes.clear();
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(got));
    close(fd);
    return true;
}

// The path as the disk holds it when first seen, in the live model and in
// the frozen one (a path first touched after the crash point held then what
// it holds now).
Name& Seen(const std::string& path) {
    auto found = Live.names.find(path);
    if (found != Live.names.end()) return found->second;
    std::string bytes;
    const bool exists = ReadDisk(path, bytes);
    for (Model* model : {&Live, Frozen ? &*Frozen : nullptr}) {
        if (model == nullptr || model->names.count(path) != 0) continue;
        Name name;
        if (exists) {
            model->nodes.push_back({bytes, {}});
            name.current = name.durable = int(model->nodes.size() - 1);
        }
        model->names[path] = name;
    }
    return Live.names[path];
}

// One call: the crash comes before it when it is the one chosen.
void Call() {
    if (++Calls == CrashBefore && !Frozen) Frozen = Live;
}

Node* NodeOf(int fd) {
    auto found = OpenNodes.find(fd);
    return found == OpenNodes.end() ? nullptr : &Live.nodes[size_t(found->second)];
}

std::string Contents(const Node& node, CrashMode mode) {
    std::string bytes = node.durable;
    const size_t count = node.pending.size();
    for (size_t i = 0; i < count; ++i) {
        const Change& change = node.pending[i];
        const bool last = i + 1 == count;
        switch (mode) {
            case CrashMode::DropUnsynced:
            case CrashMode::KeepNames:
            case CrashMode::Count:
                break;
            case CrashMode::KeepLastWrite:
                if (last) Apply(bytes, change);
                break;
            case CrashMode::TearLastWrite:
                if (last && !change.truncate) {
                    // The disk wrote the whole sectors before the last boundary the write crosses.
                    const uint64_t end = change.offset + change.bytes.size();
                    const uint64_t boundary = end / SectorSize * SectorSize;
                    if (boundary > change.offset)
                        Apply(bytes, {0, false, change.offset, change.bytes.substr(0, size_t(boundary - change.offset))});
                } else {
                    Apply(bytes, change);
                }
                break;
            case CrashMode::KeepAll:
                Apply(bytes, change);
                break;
        }
    }
    return bytes;
}

void Synced(int fd, bool ok, uint64_t upTo) {
    Node* node = NodeOf(fd);
    if (node == nullptr) return;
    std::vector<Change> later;
    for (Change& change : node->pending) {
        if (change.number > upTo) {
            later.push_back(std::move(change));
        } else if (ok) {
            Apply(node->durable, change);
        }
        // A failed sync: the pages count as written, their data never reaches the disk.
    }
    node->pending = std::move(later);
}

}  // namespace

const char* CrashModeName(CrashMode mode) {
    static const char* const names[] = {"nothing unsynced kept", "names kept, unsynced bytes lost",
                                        "only the last unsynced write kept", "last unsynced write torn",
                                        "everything kept"};
    return mode < CrashMode::Count ? names[size_t(mode)] : "?";
}

void StartCrashSimulation(uint64_t crashBefore) {
    std::lock_guard guard(Lock);
    Live = Model{};
    Frozen.reset();
    OpenNodes.clear();
    Calls = 0;
    Changes = 0;
    CrashBefore = crashBefore;
    detail::CrashHookActive = true;
}

void StopCrashSimulation() {
    std::lock_guard guard(Lock);
    detail::CrashHookActive = false;
    OpenNodes.clear();
}

uint64_t CrashCallCount() {
    std::lock_guard guard(Lock);
    return Calls;
}

std::map<std::string, std::optional<std::string>> CrashImage(CrashMode mode) {
    std::lock_guard guard(Lock);
    const Model& model = Frozen ? *Frozen : Live;
    std::map<std::string, std::optional<std::string>> image;
    for (const auto& [path, name] : model.names) {
        const int node = mode == CrashMode::DropUnsynced ? name.durable : name.current;
        if (node == NoNode) {
            image[path] = std::nullopt;
        } else {
            image[path] = Contents(model.nodes[size_t(node)], mode);
        }
    }
    return image;
}

bool WriteCrashImage(const std::map<std::string, std::optional<std::string>>& image) {
    bool ok = true;
    for (const auto& [path, bytes] : image) {
        if (!bytes) {
            if (unlink(path.c_str()) != 0 && errno != ENOENT) ok = false;
            continue;
        }
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            ok = false;
            continue;
        }
        ok = write(fd, bytes->data(), bytes->size()) == ssize_t(bytes->size()) && ok;
        close(fd);
    }
    return ok;
}

void SimulatedTouch(const std::string& path) {
    std::lock_guard guard(Lock);
    Seen(Normal(path));
}

void SimulatedOpen(int fd, const std::string& path, bool created, bool truncated) {
    std::lock_guard guard(Lock);
    Name& name = Seen(Normal(path));
    if (created || name.current == NoNode) {
        Call();
        // A new file: its bytes are durable (none), its name is not yet.
        Live.nodes.push_back({});
        name.current = int(Live.nodes.size() - 1);
    }
    OpenNodes[fd] = name.current;
    if (truncated) {
        Call();
        Live.nodes[size_t(name.current)].pending.push_back({++Changes, true, 0, {}});
    }
}

void SimulatedClose(int fd) {
    std::lock_guard guard(Lock);
    OpenNodes.erase(fd);
}

void SimulatedWrite(int fd, uint64_t offset, const void* data, uint64_t size) {
    std::lock_guard guard(Lock);
    Call();
    if (Node* node = NodeOf(fd); node != nullptr && size > 0)
        node->pending.push_back({++Changes, false, offset, std::string(static_cast<const char*>(data), size_t(size))});
}

void SimulatedTruncate(int fd, uint64_t size) {
    std::lock_guard guard(Lock);
    Call();
    if (Node* node = NodeOf(fd)) node->pending.push_back({++Changes, true, size, {}});
}

void SimulatedSync(int fd, bool ok) {
    std::lock_guard guard(Lock);
    Call();
    Synced(fd, ok, UINT64_MAX);
}

void SimulatedSync(int fd, bool ok, uint64_t upTo) {
    std::lock_guard guard(Lock);
    Synced(fd, ok, upTo);
}

uint64_t SimulatedChangeMark() {
    std::lock_guard guard(Lock);
    return Changes;
}

void SimulatedRename(const std::string& from, const std::string& to) {
    std::lock_guard guard(Lock);
    Call();
    const std::string source = Normal(from), target = Normal(to);
    Seen(target);
    Name& name = Seen(source);
    const int node = name.current;
    name.current = NoNode;
    Live.names[target].current = node;
}

void SimulatedDelete(const std::string& path) {
    std::lock_guard guard(Lock);
    Call();
    Seen(Normal(path)).current = NoNode;
}

void SimulatedCall() {
    std::lock_guard guard(Lock);
    Call();
}

void SimulatedFolderSync(const std::string& folder) {
    std::lock_guard guard(Lock);
    Call();
    const std::string normal = Normal(folder);
    for (auto& [path, name] : Live.names)
        if (FolderOf(path) == normal) name.durable = name.current;
}

}  // namespace remnexa::platform
