/*
 * Does the renderer's matrix arithmetic for points written as columns. Pose takes an object into
 * the world, View takes the world into eye space, and Perspective or Ortho takes eye space into
 * clip space, so a full chain is written projection * view * pose, with the first step rightmost.
 * The functions that make these matrices start from the identity a new Mat4 holds and set only the
 * entries they need.
 */
#include "desktop/Mat4.h"

#include <cmath>

namespace carlot {

// The right-hand matrix acts on a point first. The sums go into a new matrix, so a matrix can be
// multiplied by itself.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
            r.At(row, col) = s;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    if (std::abs(w) < 1e-12f) w = 1e-12f;
    return {x / w, y / w, z / w};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion; the matrices here are small and well-conditioned.
    const float* a = m;
    // Holds the transposed cofactors. The same formula serves row-major and column-major storage,
    // since transposing a matrix transposes its inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first column with four cofactors already worked out.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix that can't be inverted gives the identity, with no other sign to the caller. The
    // limit also catches tiny scales: 1e-7 on all three axes makes a determinant of 1e-21.
    if (std::abs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Mat4 Mat4::Pose(Vec3 position, Quat rotation, Vec3 scale) {
    // Each column is where one of the object's axes ends up. Scaling before the turn stretches the
    // object along its own axes.
    Vec3 axes[3] = {rotation.Rotate({scale.x, 0, 0}), rotation.Rotate({0, scale.y, 0}),
                    rotation.Rotate({0, 0, scale.z})};
    Mat4 r;
    for (int col = 0; col < 3; ++col) {
        r.At(0, col) = axes[col].x;
        r.At(1, col) = axes[col].y;
        r.At(2, col) = axes[col].z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    Vec3 right = rotation.Rotate(Vec3::Right());
    Vec3 up = rotation.Rotate(Vec3::Up());
    Vec3 forward = rotation.Rotate(Vec3::Forward());
    Mat4 r;
    const Vec3 rows[3] = {right, up, -forward};  // eye space looks down -z
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) = rows[row].x;
        r.At(row, 1) = rows[row].y;
        r.At(row, 2) = rows[row].z;
        // Takes off the camera's position along each axis. For an unturned camera at (0, 0, -10)
        // the third row is (0, 0, -1) with offset -10, so the world's origin lands at z = -10, ten
        // in front of the eye.
        r.At(row, 3) = -Vec3::Dot(rows[row], position);
    }
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // Dividing by 360 turns degrees into radians and halves the angle in one go; 90 degrees gives
    // f = 1.
    float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    Mat4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // Depth runs from -1 at the near plane to 1 at the far one. With planes at 1 and 3 the two
    // entries are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1.
    r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.At(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    // Makes w the distance ahead of the eye, -z. The identity's 1 in the corner has to go, or it
    // would be added to that distance.
    r.At(3, 2) = -1;
    r.At(3, 3) = 0;
    return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float nearClip, float farClip) {
    Mat4 r;
    // Left 0 and right 800 give a scale of 0.0025 and an offset of -1, so x = 800 lands on 1.
    // Opposite limits must differ, and w stays 1, so nothing shrinks with distance.
    r.At(0, 0) = 2 / (right - left);
    r.At(1, 1) = 2 / (top - bottom);
    r.At(2, 2) = -2 / (farClip - nearClip);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

// Keeps normals square to a surface under uneven scale: a scale of (2, 1, 1) gives 0.5, 1, 1 on
// the diagonal. The normals it yields are not unit length in general.
void Mat4::NormalMatrix(const Mat4& model, float out[9]) {
    float a = model.At(0, 0), b = model.At(0, 1), c = model.At(0, 2);
    float d = model.At(1, 0), e = model.At(1, 1), f = model.At(1, 2);
    float g = model.At(2, 0), h = model.At(2, 1), i = model.At(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::abs(det) < 1e-20f) det = 1e-20f;
    // Inverse transpose: the cofactor matrix over the determinant, stored column-major.
    float cof[3][3] = {{(e * i - f * h), -(d * i - f * g), (d * h - e * g)},
                       {-(b * i - c * h), (a * i - c * g), -(a * h - b * g)},
                       {(b * f - c * e), -(a * f - c * d), (a * e - b * d)}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] / det;
}

}  // namespace carlot
