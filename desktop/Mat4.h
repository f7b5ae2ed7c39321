#pragma once

#include "platform/math/Math.h"

namespace carlot {

// A 4x4 transform for the GPU, column-major as OpenGL reads it. The world is left-handed (+z forward), OpenGL's
// eye space right-handed (-z forward): View() does the flip, so the rest of the renderer thinks in game axes.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;  ///< with the perspective divide
    Mat4 Inverse() const;

    // Object to world: scale, then rotate, then move.
    static Mat4 Pose(Vec3 position, Quat rotation, Vec3 scale);
    // World to eye for a camera at `position` looking along rotation's forward.
    static Mat4 View(Vec3 position, Quat rotation);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearClip, float farClip);
    // The normal matrix of an object's pose (inverse transpose of its upper 3x3), as 9 floats column-major.
    static void NormalMatrix(const Mat4& model, float out[9]);
};

}  // namespace carlot
