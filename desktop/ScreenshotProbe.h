#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "desktop/FrameProbe.h"

namespace carlot {

// Writes the last frame of the run as a PNG, and says at the end whether it did. Without a file it keeps nothing:
// the frame times take their screenshot through it when one is asked for too.
class ScreenshotProbe : public FrameProbe {
public:
    ScreenshotProbe(const Subject& subject, std::optional<int> frames, std::optional<std::filesystem::path> file);

    bool Scripted() const override { return true; }
    void FrameDrawn(int frames) override;
    int Finish(int frames) override;

protected:
    const Subject& Measured() const { return m_subject; }

private:
    std::string Write() const;

    Subject m_subject;
    std::optional<std::filesystem::path> m_file;
    std::string m_problem;  ///< why the screenshot was not written
};

}  // namespace carlot
