#pragma once
// A backend without a window: keys and presses come from a script, one at a time whenever the
// program waits for a key, and the picture can be inspected at every such wait.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "backend.h"

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

// One step of the script: a key, or a press on the picture.
using ScriptStep = std::variant<Key, PicturePoint>;

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() = default;
    explicit HeadlessBackend(const std::vector<Key>& script) { addKeys(script); }

    // Keys delivered one by one, each when the program waits for a key.
    void addKeys(const std::vector<Key>& keys);
    // A press, delivered when the program waits for a key, in turn with the keys.
    void addPress(PicturePoint point);
    // Keys typed ahead: they arrive in the buffer at the next poll, before the program waits.
    void typeAhead(const std::vector<Key>& keys);
    // A press made while the program draws: the next poll discards it.
    void pressAhead(PicturePoint point);
    // Called with the picture each time the program waits for a key, before the next key is
    // delivered; `index` counts the waits from 0.
    void onKeyWait(std::function<void(std::size_t index, const PaletteImage&)> observer);
    // Called with the picture each time it is presented (the key reader presents a changed
    // picture before every key it reads, handed-over keys included).
    void onPresent(std::function<void(const PaletteImage&)> observer);

    bool wasOpened() const { return opened_; }
    bool isOpen() const { return open_; }
    std::size_t keyWaits() const { return waits_; }
    std::size_t keysLeft() const { return script_.size() - next_; }
    std::size_t presents() const { return presents_; }
    std::size_t pressesDiscarded() const { return pressesDiscarded_; }
    const std::vector<std::string>& errorBoxes() const { return errorBoxes_; }

    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void present(const PaletteImage& image) override;
    void poll(KeyBuffer& keys) override;
    std::optional<PicturePoint> waitForKey(KeyBuffer& keys) override;
    void showErrorBox(const std::string& text) override;

private:
    std::vector<ScriptStep> script_;
    std::size_t next_ = 0;
    std::vector<Key> ahead_;
    std::size_t pressesAhead_ = 0;
    std::size_t pressesDiscarded_ = 0;
    std::function<void(std::size_t, const PaletteImage&)> observer_;
    std::function<void(const PaletteImage&)> presentObserver_;
    const PaletteImage* shown_ = nullptr;  // the picture as last presented
    bool opened_ = false;
    bool open_ = false;
    std::size_t waits_ = 0;
    std::size_t presents_ = 0;
    std::vector<std::string> errorBoxes_;
};
