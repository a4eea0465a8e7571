/*
 * Plays a prepared script in place of a user. Typed-ahead keys enter the buffer at the next poll,
 * while script steps are released one per wait, and only if the buffer is still empty after that
 * wait's own poll.
 */
#include "headless.h"

void HeadlessBackend::addKeys(const std::vector<Key>& keys) {
    script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::addPress(PicturePoint point) { script_.push_back(point); }

void HeadlessBackend::pressAhead(PicturePoint) { ++pressesAhead_; }

void HeadlessBackend::typeAhead(const std::vector<Key>& keys) {
    ahead_.insert(ahead_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::onKeyWait(std::function<void(std::size_t, const PaletteImage&)> observer) {
    observer_ = std::move(observer);
}

void HeadlessBackend::onPresent(std::function<void(const PaletteImage&)> observer) {
    presentObserver_ = std::move(observer);
}

bool HeadlessBackend::open(std::string_view, std::string&) {
    opened_ = true;
    open_ = true;
    return true;
}

void HeadlessBackend::close() { open_ = false; }

void HeadlessBackend::present(const PaletteImage& image) {
    // Only the address is kept, so the image must outlive later waits, whose observer reads it.
    shown_ = &image;
    ++presents_;
    if (presentObserver_) presentObserver_(image);
}

void HeadlessBackend::poll(KeyBuffer& keys) {
    for (const Key& key : ahead_) keys.push(key);
    ahead_.clear();
    pressesDiscarded_ += pressesAhead_;
    pressesAhead_ = 0;
}

std::optional<PicturePoint> HeadlessBackend::waitForKey(KeyBuffer& keys) {
    poll(keys);
    if (!keys.empty()) return std::nullopt;
    // Runs before the count rises, so the first wait reports 0, and before the exhaustion check,
    // so the final picture is observed even when the script then throws.
    if (observer_) observer_(waits_, shown_ ? *shown_ : PaletteImage{});
    ++waits_;
    if (next_ == script_.size()) throw ScriptExhausted();
    const ScriptStep& step = script_[next_++];
    if (const auto* press = std::get_if<PicturePoint>(&step)) return *press;
    keys.push(std::get<Key>(step));
    return std::nullopt;
}

void HeadlessBackend::showErrorBox(const std::string& text) { errorBoxes_.push_back(text); }
