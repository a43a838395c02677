// Critical-load functions in the plane of nitrogen deposition (abscissa)
// and sulphur deposition (ordinate): the exceedance of a deposition pair,
// the lower envelope of two piecewise-linear functions and a function
// lowered by a fixed amount. Single precision throughout.
#pragma once

#include <cstdint>
#include <span>

namespace gorvunex {

// EXCEED: exceedance (exn, exs) of the deposition (ndep, sdep) over the
// function (0, clmaxs) - (clminn, clmaxs) - (clmaxn, 0), and the region:
// 0 none, 1 nearest point (clmaxn, 0), 2 nearest point on the sloping part,
// 3 nearest point the corner, 4 below clminn. A negative critical load
// gives -1, -1, -1.
void EXCEED(float clmaxs, float clminn, float clmaxn, float ndep, float sdep, float& exn,
            float& exs, int32_t& region) noexcept;

// MINPOLY: the lower envelope of the vertex lists (x1, y1) and (x2, y2)
// (ascending abscissae, ordinates 0 or more) over the abscissa range they
// share, with the crossing points, points closer than 0.001 thinned.
// xout and yout need room for 2 * (x1.size() + x2.size()) - 1 points;
// returns the number written (0 when a list is empty or the ranges do not
// overlap).
int32_t MINPOLY(std::span<const float> x1, std::span<const float> y1, std::span<const float> x2,
                std::span<const float> y2, std::span<float> xout, std::span<float> yout);

// SHFTPOLY: the vertex list (x, y), falling from its first vertex, lowered
// by `shift` and cut where it reaches 0. xout and yout need room for
// x.size() points; returns the number written. A list that never falls to
// the shift level gives 0 and the line "SHFTPOLY: Impossible!" on standard
// error.
int32_t SHFTPOLY(std::span<const float> x, std::span<const float> y, float shift,
                 std::span<float> xout, std::span<float> yout) noexcept;

}  // namespace gorvunex
