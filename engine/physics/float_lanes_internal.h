#pragma once

// A btVector3 read and written four floats at a time, for the physics code
// that does Bullet's scalar sums lane by lane (builds with SSE2 only).

#if defined(__SSE2__)

#include <LinearMath/btVector3.h>
#include <emmintrin.h>

namespace engine::physics_detail {

// Unaligned: Bullet's pools do not keep vectors on 16-byte boundaries.
inline __m128 lanes(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// x, y and z stored, the fourth float left as it was (as btVector3's += leaves it).
inline void storeXyz(btVector3& to, __m128 v) {
  _mm_storel_pi(reinterpret_cast<__m64*>(to.m_floats), v);
  _mm_store_ss(to.m_floats + 2, _mm_movehl_ps(v, v));
}

}  // namespace engine::physics_detail

#endif
