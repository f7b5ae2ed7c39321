// carlot_screenshot_check [--place] FILE.png: exits 0 when the picture shows a drawn world (variation, a sky, an
// object) and, with --place, a place of the city in the part of the frame the HUD leaves free; 1 with the reason
// otherwise. CI runs it on the game's screenshot of the test city and on its picture of every place and work bay.
#include <iostream>
#include <string>

#include "desktop/PngFile.h"
#include "desktop/ScreenshotCheck.h"

int main(int argc, char** argv) {
    using namespace carlot;
    const bool place = argc == 3 && std::string(argv[1]) == "--place";
    if (argc != 2 && !place) {
        std::cerr << "usage: carlot_screenshot_check [--place] FILE.png\n";
        return 2;
    }
    const char* file = argv[argc - 1];
    std::string error;
    auto image = PngFile::Read(file, error);
    if (!image) {
        std::cerr << "screenshot check: " << error << "\n";
        return 1;
    }
    ScreenshotVerdict verdict = place ? CheckPlaceScreenshot(image->Pixels, image->Width, image->Height)
                                      : CheckScreenshot(image->Pixels, image->Width, image->Height);
    std::cout << "screenshot check " << (verdict.Ok ? "passed" : "FAILED") << " (" << file << ", " << image->Width
              << "x" << image->Height << "): " << verdict.Reason << "\n";
    return verdict.Ok ? 0 : 1;
}
