#include "desktop/ScreenshotProbe.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "desktop/Gl.h"
#include "desktop/PngFile.h"
#include "desktop/Window.h"

namespace carlot {

ScreenshotProbe::ScreenshotProbe(const Subject& subject, std::optional<int> frames,
                                 std::optional<std::filesystem::path> file)
    : FrameProbe(frames), m_subject(subject), m_file(std::move(file)) {}

void ScreenshotProbe::FrameDrawn(int frames) {
    if (m_file && FrameLimit() && frames == *FrameLimit()) m_problem = Write();
}

int ScreenshotProbe::Finish(int frames) {
    if (!m_file) return 0;
    if (!m_problem.empty()) {
        std::cerr << "carlot: screenshot not written: " << m_problem << "\n";
        return 1;
    }
    if (frames < FrameLimit().value_or(0)) {
        std::cerr << "carlot: the game quit after " << frames << " frames, before the screenshot\n";
        return 1;
    }
    std::cout << "screenshot written to " << m_file->string() << "\n";
    return 0;
}

// The frame as drawn, before it is shown: OpenGL's rows run bottom up, a PNG's top down.
std::string ScreenshotProbe::Write() const {
    RgbImage image;
    m_subject.Screen.PixelSize(image.Width, image.Height);
    std::vector<std::uint8_t> upsideDown(static_cast<std::size_t>(image.Width) * image.Height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGB, GL_UNSIGNED_BYTE, upsideDown.data());
    image.Pixels.resize(upsideDown.size());
    const std::size_t row = static_cast<std::size_t>(image.Width) * 3;
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(upsideDown.data() + static_cast<std::size_t>(image.Height - 1 - y) * row, row,
                    image.Pixels.data() + static_cast<std::size_t>(y) * row);
    return PngFile::Write(*m_file, image);
}

}  // namespace carlot
