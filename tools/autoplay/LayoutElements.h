#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace carlot {

class Scene;

// The elements of a screen built from a layout file, found by the names the file gives them, wherever the file puts
// them ("ChatBtn" -> "/HUD/FPS_Canvas/ActionColumn/ChatBtn"), as paths the console takes. The layout loader keeps
// the names of one file unique, so a name stands for one element; moving an element in the file changes nothing
// for whoever asks by name, and renaming one is told, not silently missed.
class LayoutElements {
public:
    // `root` is the path of the object the layout is built under ("/HUD"), `file` the layout's file for messages
    // ("assets/hud.json").
    LayoutElements(std::string root, std::string file);

    // The path of the element named `name` in `scene`. A scene without the screen shows none of it: the path is
    // one that finds nothing there. A screen without the name gets such a path too, and `missing` is called with
    // what is wrong.
    std::string Path(const Scene& scene, std::string_view name,
                     const std::function<void(const std::string& problem)>& missing);
    void Forget();  ///< a new scene: every path is looked up again

private:
    std::string m_root;
    std::string m_file;
    std::map<std::string, std::string, std::less<>> m_paths;  ///< name -> path, in the scene last asked about
};

}  // namespace carlot
