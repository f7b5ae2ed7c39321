#include "tools/autoplay/LayoutElements.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace carlot {

namespace {

// Depth first in child order, as the layout loader builds the file's elements: of two of one name, the first.
SceneObject* FindNamed(SceneObject& parent, std::string_view name) {
    for (SceneObject* child : parent.Children()) {
        if (child->Name == name) return child;
        if (SceneObject* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

LayoutElements::LayoutElements(std::string root, std::string file) : m_root(std::move(root)), m_file(std::move(file)) {}

std::string LayoutElements::Path(const Scene& scene, std::string_view name,
                                 const std::function<void(const std::string& problem)>& missing) {
    if (auto it = m_paths.find(name); it != m_paths.end()) return it->second;
    std::string path = m_root + "/" + std::string(name);
    SceneObject* root = scene.FindByPath(m_root);
    if (!root) return path;
    if (SceneObject* element = FindNamed(*root, name)) {
        path = element->Path();
        m_paths.emplace(std::string(name), path);
    } else {
        missing(m_file + " has no element named \"" + std::string(name) + "\" under " + m_root +
                ", which the autoplay looks for by that name: give it its name back, or the autoplay the new one");
    }
    return path;
}

void LayoutElements::Forget() {
    m_paths.clear();
}

}  // namespace carlot
