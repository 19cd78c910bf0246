#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace sf {

// A 4 x 4 matrix, column-major (m[column * 4 + row]) as OpenGL takes it. Points are columns:
// world = model * local. Same handedness as the rest of the math: y up, z forward, left-handed.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 Translate(Vector3 t);
    static Matrix4 Rotate(Quaternion q);
    static Matrix4 Scale(Vector3 s);
    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Vertical field of view in degrees; maps view space (z forward) to clip space with depth -1..1.
    static Matrix4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Pixels with the origin at the bottom-left corner to clip space.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The world-to-view matrix of a camera at `position` turned by `rotation`.
    static Matrix4 View(Vector3 position, Quaternion rotation);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Vector3 MultiplyPoint(Vector3 p) const;     // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine only
    Vector3 MultiplyVector(Vector3 v) const;    // no translation
    Matrix4 Inverse() const;                    // identity when singular
    Matrix4 Transposed() const;
    // Of the upper-left 3 x 3: negative when the matrix mirrors (and so flips triangle winding).
    float Determinant3x3() const;

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
};

}  // namespace sf
