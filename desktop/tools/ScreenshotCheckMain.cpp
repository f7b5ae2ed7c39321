// carlot_screenshot_check FILE.png: exits 0 when the picture shows a drawn world (variation, a sky, an object),
// 1 with the reason otherwise. CI runs it on the game's screenshot of the test city.
#include <iostream>
#include <string>

#include "desktop/PngFile.h"
#include "desktop/ScreenshotCheck.h"

int main(int argc, char** argv) {
    using namespace carlot;
    if (argc != 2) {
        std::cerr << "usage: carlot_screenshot_check FILE.png\n";
        return 2;
    }
    std::string error;
    auto image = PngFile::Read(argv[1], error);
    if (!image) {
        std::cerr << "screenshot check: " << error << "\n";
        return 1;
    }
    ScreenshotVerdict verdict = CheckScreenshot(image->Pixels, image->Width, image->Height);
    std::cout << "screenshot check " << (verdict.Ok ? "passed" : "FAILED") << " (" << image->Width << "x"
              << image->Height << "): " << verdict.Reason << "\n";
    return verdict.Ok ? 0 : 1;
}
