/*
 * Checks the two record files on a second thread while they are being written or, without such a
 * thread, once they are in place. begin() starts the thread over two growing sources; wrote()
 * raises the byte count a source reports and ended() makes it final, and both wake a checker that
 * waits. lines() ends both sources, joins the thread and takes its lines. The calls must come one
 * at a time and in that order, as beside_ and its ended flags have no lock.
 */
#include "written_check.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "data_check.h"
#include "data_file.h"
#include "fields.h"

namespace table {
namespace {

namespace fs = std::filesystem;

// The check's lines over two sources, as drelmiks-check words them.
std::vector<std::string> CheckLines(DataSource& daily, DataSource& profiles) {
    std::vector<std::string> lines;
    const CheckOptions options;
    const CheckResult result =
        CheckDataSet(daily, profiles, [&](const Finding& f) { lines.push_back(FormatFinding(f)); }, options);
    for (std::string& line : FormatUnlisted(result.found, options.listPerKind)) lines.push_back(std::move(line));
    // A file that could not be read goes before the count: with a total of 0 it must not be
    // reported as having no findings.
    if (result.unreadFile) lines.push_back(std::string("check: ") + result.unreadFile + ": " + result.readProblem);
    else if (result.total() == 0) lines.push_back("check: no findings");
    return lines;
}

// The check of the files where they are.
std::vector<std::string> CheckFiles(const fs::path& dir) {
    std::string problem;
    const auto daily = DataFile::Open(dir / fields::kDailyFileName, problem);
    // The profiles are tried only once the daily file is open, so `problem` still tells of the
    // file that failed.
    const auto profiles = daily ? DataFile::Open(dir / fields::kProfileFileName, problem) : nullptr;
    if (!daily || !profiles) return {"check: " + problem};
    return CheckLines(*daily, *profiles);
}

#if defined(DRELMIKS_CHECK_BESIDE)
// A staged file read while the import writes it: it holds what the import said it wrote. The
// reading is the data file's own.
class FileBeingWritten final : public DataSource {
public:
    explicit FileBeingWritten(std::unique_ptr<DataFile> file) : file_(std::move(file)) {}

    bool growing() const override { return true; }
    // The size is final only after end(), so this blocks until then, however much is held already.
    int64_t size() const override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_; });
        return held_;
    }
    // May return less than was asked once the file has ended: with 500 bytes held at end(),
    // waitFor(800) gives 500, and the caller must take that as the end of the file.
    int64_t waitFor(int64_t bytes) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_ || held_ >= bytes; });
        return held_;
    }
    // Neither locks nor looks at held_: bytes the import has not yet reported must first be waited
    // for with waitFor().
    bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) override {
        return file_->readAt(offset, to, count, problem);
    }

    void grew(int64_t bytes) {
        {
            std::lock_guard lock(mutex_);
            held_ += bytes;
        }
        // Told after the lock is released, so that the woken checker does not run straight into a
        // mutex still held here.
        changed_.notify_all();
    }
    void end() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }

private:
    std::unique_ptr<DataFile> file_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int64_t held_ = 0;
    bool ended_ = false;
};
#endif

}  // namespace

#if defined(DRELMIKS_CHECK_BESIDE)
struct WrittenCheck::Beside {
    // Optional, as a source holds a mutex and cannot be moved: begin() builds each one in place.
    std::optional<FileBeingWritten> files[2];
    std::vector<std::string> lines;
    std::thread thread;
    bool ended[2] = {};

    void endAll() {
        for (std::size_t i = 0; i < 2; ++i)
            if (!ended[i]) files[i]->end();
    }
};

WrittenCheck::WrittenCheck() = default;

// Destroying a std::thread that is still joinable ends the program, so it is joined here. Ending
// the sources first lets the checker's waits return; otherwise join() could wait for bytes that
// never come.
WrittenCheck::~WrittenCheck() {
    if (!beside_) return;
    beside_->endAll();
    beside_->thread.join();
}

void WrittenCheck::begin(const fs::path& daily, const fs::path& profiles) {
    std::string problem;  // a staged file that cannot be opened is checked where it ends up
    auto dailyFile = DataFile::Open(daily, problem);
    auto profileFile = dailyFile ? DataFile::Open(profiles, problem) : nullptr;
    if (!profileFile) return;
    beside_ = std::make_unique<Beside>();
    beside_->files[0].emplace(std::move(dailyFile));
    beside_->files[1].emplace(std::move(profileFile));
    Beside& b = *beside_;
    try {
        // The thread keeps a reference to the Beside, which stays at one address on the heap; the
        // destructor and lines() both join before it is freed.
        b.thread = std::thread([&b] { b.lines = CheckLines(*b.files[0], *b.files[1]); });
    } catch (const std::system_error&) {  // no thread to be had: the files are checked in place
        beside_.reset();
    }
}

void WrittenCheck::wrote(std::size_t i, int64_t bytes) {
    if (beside_) beside_->files[i]->grew(bytes);
}

void WrittenCheck::ended(std::size_t i) {
    if (!beside_ || beside_->ended[i]) return;
    beside_->ended[i] = true;
    beside_->files[i]->end();
}

std::vector<std::string> WrittenCheck::lines(const fs::path& dir) {
    if (!beside_) return CheckFiles(dir);
    beside_->endAll();
    // The thread assigns `lines` without a lock, so they may be taken only after the join.
    beside_->thread.join();
    std::vector<std::string> lines = std::move(beside_->lines);
    beside_.reset();
    return lines;
}
#else
// Without the thread the files are checked once they are in place.
struct WrittenCheck::Beside {};
WrittenCheck::WrittenCheck() = default;
WrittenCheck::~WrittenCheck() = default;
void WrittenCheck::begin(const fs::path&, const fs::path&) {}
void WrittenCheck::wrote(std::size_t, int64_t) {}
void WrittenCheck::ended(std::size_t) {}
std::vector<std::string> WrittenCheck::lines(const fs::path& dir) { return CheckFiles(dir); }
#endif

}  // namespace table
