// Scene 10's time logic, for the tests.
#pragma once

// Rises over (a, b], holds at 1 over (b, c], falls over (c, d]; 0 before a
// and after d.
struct HoldEnvelope {
  float a, b, c, d;
};
// The envelope's strength at demo time.
float Strength(const HoldEnvelope& envelope);

// Credit line i of 13 (line 10 is never drawn): its envelope, its height
// on screen and the top of its band in the credits picture.
constexpr int kCreditLineCount = 13;
constexpr int kSkippedCreditLine = 10;
struct CreditLine {
  HoldEnvelope envelope;
  float y;  // sprite y (half-viewport units)
  float t;  // band's top in the picture
};
CreditLine CreditLineAt(int i);
