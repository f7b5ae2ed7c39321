#pragma once

#include <memory>

#include "platform/visuals/Material.h"

namespace carlot {

class Engine;

// The sky the renderer draws behind the scene, whose sun lights the city: one sky material at a time, reached as a
// service of the run (engine.Service<Sky>()). It stays as set across scene loads; a scene that wants its own sky sets
// it when it starts.
class Sky {
public:
    explicit Sky(Engine& engine);

    // The sky drawn now: the one set last, or a plain daylight sky when none was set.
    const std::shared_ptr<Material>& Current() const { return m_current ? m_current : m_default; }
    // An empty material puts the daylight sky back.
    void Set(std::shared_ptr<Material> material) { m_current = std::move(material); }

private:
    std::shared_ptr<Material> m_default;
    std::shared_ptr<Material> m_current;
};

}  // namespace carlot
