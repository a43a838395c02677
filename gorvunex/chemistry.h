// Chemistry of the soil solution: temperature-dependent equilibrium
// constants of the carbonate and water system, the temperature correction
// of an aluminium-hydroxide solubility constant, and the charge and
// aluminium complexation of dissolved organic acids. Temperatures in °C
// (T = t + 273 K, added in single precision); concentrations in mmol/l
// (pH = 3 - log10(H)). Pure functions: nothing is checked or reported; a
// temperature of -273 °C divides by zero as IEEE arithmetic does.
#pragma once

#include <span>

namespace gorvunex {

// Equilibrium constants (exponent and power in double precision, result
// rounded to single): bicarbonate formation, twice the carbonate constant,
// water.
float FKHCO3(float t) noexcept;
float FKCO3(float t) noexcept;
float FKOH(float t) noexcept;
// Calcite solubility, single precision (141263.5 at 25 °C).
float FKCACO3(float t) noexcept;
// log K of aluminium hydroxide at t from its value lgk at 10 °C.
float FLGKALOX(float lgk, float t) noexcept;

// Number of dissociation steps ORGALL takes from P(20): the nearest whole
// number (halves away from zero) when it lies in 0..10, else -1 (NaN too).
int ORGALL_steps(float p20) noexcept;

// ORGALL: organic-acid species and aluminium-organic complexes.
// h: hydrogen-ion and x: aluminium concentration; p: P(1..32) as p[0..31]
// (P(19) total sites, P(20) the model, P(21..30) constants, P(31), P(32)
// complexation constants). out: OUT(0..max(n,1)) (n = ORGALL_steps(P(20)))
// ends with OUT(1) the singly dissociated acid, OUT(i >= 2) the charge of
// the i-fold dissociated acid and OUT(0) the total organic anion charge;
// untouched for n < 0. al: AL(1..3) complexed aluminium, z: their charge.
void ORGALL(float h, float x, std::span<const float, 32> p, std::span<float> out,
            std::span<float, 3> al, float& z) noexcept;

}  // namespace gorvunex
