// Field arithmetic and polynomials over the predefined fields and custom ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"
#include "support/GaloisReference.h"

namespace Kodrin::Common::ReedSolomon {
namespace {

// One predefined field with the values it must report: get is the accessor under test, primitive
// feeds the reference multiply, size and base are checked against Size() and GeneratorBase(), and
// text is checked against ToString().
struct FieldCase {
  const char* name;
  const GenericGF& (*get)();
  int primitive;
  int size;
  int base;
  const char* text;
};

// Shared by the arithmetic test and the polynomial division test, so both walk the same six
// fields.
const FieldCase FIELDS[] = {
    {"AZTEC_DATA_12", &GenericGF::AZTEC_DATA_12, 0x1069, 4096, 1, "GF(0x1069,4096)"},
    {"AZTEC_DATA_10", &GenericGF::AZTEC_DATA_10, 0x409, 1024, 1, "GF(0x409,1024)"},
    {"AZTEC_DATA_6", &GenericGF::AZTEC_DATA_6, 0x43, 64, 1, "GF(0x43,64)"},
    {"AZTEC_PARAM", &GenericGF::AZTEC_PARAM, 0x13, 16, 1, "GF(0x13,16)"},
    {"QR_CODE_FIELD_256", &GenericGF::QR_CODE_FIELD_256, 0x11D, 256, 0, "GF(0x11D,256)"},
    {"DATA_MATRIX_FIELD_256", &GenericGF::DATA_MATRIX_FIELD_256, 0x12D, 256, 1, "GF(0x12D,256)"},
};

TEST(GenericGFTest, PredefinedFieldsMatchTheirParametersAndAgreeWithSlowArithmetic) {
  // A fixed seed keeps the random operand pairs, and so any failure, the same from run to run.
  std::mt19937 rng(7);
  for (const FieldCase& c : FIELDS) {
    SCOPED_TRACE(c.name);
    const GenericGF& field = c.get();
    EXPECT_EQ(field.Size(), c.size);
    EXPECT_EQ(field.GeneratorBase(), c.base);
    EXPECT_EQ(field.ToString(), c.text);
    // Calling the accessor a second time must return the very same address.
    EXPECT_EQ(&c.get(), &field) << "a predefined field is one process-wide object";
    EXPECT_EQ(field.exp(0), 1);
    // The multiplicative group has size - 1 elements, so exponents wrap there: for the QR field
    // exp(255) is back to 1, the same as exp(0).
    EXPECT_EQ(field.exp(c.size - 1), 1);
    // Every nonzero element is checked, up to 4095 of them in the 4096-element field; zero is left
    // out because it has neither a logarithm nor an inverse.
    for (int a = 1; a < c.size; a++) {
      ASSERT_EQ(field.multiply(a, field.inverse(a)), 1) << a;
      ASSERT_EQ(field.exp(field.log(a)), a) << a;
    }
    std::uniform_int_distribution<int> element(0, c.size - 1);
    // Random pairs may include 0, which has no logarithm, so products with zero are checked too;
    // the reference computes each product from the primitive polynomial alone.
    for (int i = 0; i < 2000; i++) {
      int a = element(rng), b = element(rng);
      ASSERT_EQ(field.multiply(a, b), Testing::slowGaloisMultiply(a, b, c.primitive, c.size))
          << a << " * " << b;
    }
  }
}

TEST(GenericGFTest, AliasesAreTheSameObjects) {
  // Aliases are compared by address: they must be the same object, not merely equal fields.
  EXPECT_EQ(&GenericGF::AZTEC_DATA_8(), &GenericGF::DATA_MATRIX_FIELD_256());
  EXPECT_EQ(&GenericGF::MAXICODE_FIELD_64(), &GenericGF::AZTEC_DATA_6());
  // Both fields have 256 elements but different primitive polynomials (0x11D and 0x12D in the
  // table), so they must stay separate objects.
  EXPECT_NE(&GenericGF::QR_CODE_FIELD_256(), &GenericGF::DATA_MATRIX_FIELD_256());
}

TEST(GenericGFTest, QrFieldValues) {
  const GenericGF& qr = GenericGF::QR_CODE_FIELD_256();
  // Reducing x^8 by 0x11D leaves the polynomial's low eight bits, 0x1D.
  EXPECT_EQ(qr.exp(8), 0x1D);
  EXPECT_EQ(qr.exp(255), 1);
  // Exponents add modulo 255: 200 + 100 = 300, and 300 - 255 = 45.
  EXPECT_EQ(qr.multiply(qr.exp(200), qr.exp(100)), qr.exp(45));
  EXPECT_EQ(qr.multiply(0, 77), 0);
  EXPECT_EQ(qr.multiply(77, 0), 0);
  // Addition in characteristic 2 is bitwise XOR: 0101 0011 ^ 1100 1010 = 1001 1001, which is 0x99.
  EXPECT_EQ(GenericGF::addOrSubtract(0x53, 0xCA), 0x99);
}

TEST(GenericGFTest, MisuseRaisesTheNamedErrors) {
  const GenericGF& qr = GenericGF::QR_CODE_FIELD_256();
  // Zero has no logarithm and no inverse, and the two cases raise different exception types.
  EXPECT_THROW(qr.log(0), ArgumentException);
  EXPECT_THROW(qr.inverse(0), ArithmeticException);
  // A negative degree is an argument error, not an index error.
  EXPECT_THROW(qr.buildMonomial(-1, 1), ArgumentException);
  // Element values outside the field would index past the tables.
  EXPECT_THROW(qr.exp(256), IndexOutOfRangeException);
  EXPECT_THROW(qr.exp(-1), IndexOutOfRangeException);
  EXPECT_THROW(qr.log(256), IndexOutOfRangeException);
  EXPECT_THROW(qr.inverse(-3), IndexOutOfRangeException);
  EXPECT_THROW(qr.multiply(300, 2), IndexOutOfRangeException);
  EXPECT_THROW(qr.multiply(2, -1), IndexOutOfRangeException);
  EXPECT_THROW(qr.buildMonomial(2, 256), IndexOutOfRangeException);
  // A zero coefficient yields the zero polynomial whatever degree is asked for.
  EXPECT_TRUE(qr.buildMonomial(5, 0).isZero());
  // Coefficients run from the highest degree down, so 7x^2 is {7, 0, 0}.
  EXPECT_EQ(qr.buildMonomial(2, 7).Coefficients(), (std::vector<int>{7, 0, 0}));
}

TEST(GenericGFTest, ConstructorAcceptsOnlyRealFields) {
  struct Case {
    int primitive, size, base;
    bool valid;
  };
  // The valid cases span the smallest and largest accepted sizes and the highest base, size - 1;
  // each invalid case breaks one condition, named beside it.
  const Case cases[] = {
      {0x3, 2, 0, true},                                // GF(2)
      {0x7, 4, 3, true},                                // GF(4), largest base
      {0x1100B, 65536, 1, true},                        // GF(2^16), the largest size
      {0x7, 4, 4, false},                               // base outside the field
      {0x7, 4, -1, false},         {0x3, 1, 0, false},  // sizes that are not powers of two from 2 to 65536
      {0x3, 0, 0, false},          {0x11D, 255, 0, false}, {0x11D, -256, 0, false},
      {0x2100B, 131072, 0, false}, {0x1D, 256, 0, false},  // polynomial without the x^8 term
      {0x31D, 256, 0, false},                              // polynomial above x^8
      {0x11B, 256, 0, false},                              // irreducible but not primitive: x has order 51
      {0x1F, 16, 0, false},                                // x^4+x^3+x^2+x+1 is not primitive either
      {0x12, 16, 0, false},                                // even polynomial: x reaches 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.primitive) + "," + std::to_string(c.size) + "," + std::to_string(c.base));
    if (c.valid) {
      // A built field must at least give 1 when exp(1) is multiplied by its inverse.
      GenericGF field(c.primitive, c.size, c.base);
      EXPECT_EQ(field.Size(), c.size);
      EXPECT_EQ(field.multiply(field.exp(1), field.inverse(field.exp(1))), 1);
    } else {
      // A rejected combination throws from the constructor itself, so no field object results.
      EXPECT_THROW(GenericGF(c.primitive, c.size, c.base), ArgumentException);
    }
  }
}

TEST(GenericGFPolyTest, ConstructionStripsLeadingZeros) {
  const GenericGF& f = GenericGF::DATA_MATRIX_FIELD_256();
  // An empty coefficient list is an argument error rather than a zero polynomial.
  Testing::expectArgumentError([&] { GenericGFPoly(f, {}); }, "");
  // Each coefficient must be a field element: 256 and -1 lie outside 0..255.
  EXPECT_THROW(GenericGFPoly(f, {1, 256}), ArgumentException);
  EXPECT_THROW(GenericGFPoly(f, {-1}), ArgumentException);

  // Leading zeros are stripped, so {0, 0, 5, 0, 3} becomes 5x^2 + 3 with degree 2, while the inner
  // zero stays.
  GenericGFPoly p(f, {0, 0, 5, 0, 3});
  EXPECT_EQ(p.Coefficients(), (std::vector<int>{5, 0, 3}));
  EXPECT_EQ(p.Degree(), 2);
  // getCoefficient counts from the constant term, the reverse of the vector order: index 0 is 3
  // and index 2 is 5.
  EXPECT_EQ(p.getCoefficient(0), 3);
  EXPECT_EQ(p.getCoefficient(1), 0);
  EXPECT_EQ(p.getCoefficient(2), 5);
  // Degrees above Degree() or below 0 are out of range rather than read as zero.
  EXPECT_THROW(p.getCoefficient(3), IndexOutOfRangeException);
  EXPECT_THROW(p.getCoefficient(-1), IndexOutOfRangeException);

  // All zeros collapse to the zero polynomial, whose degree is 0 and which equals f.Zero().
  GenericGFPoly zero(f, {0, 0, 0});
  EXPECT_TRUE(zero.isZero());
  EXPECT_EQ(zero.Degree(), 0);
  EXPECT_EQ(zero, f.Zero());
  EXPECT_EQ(f.One().Coefficients(), std::vector<int>{1});
}

TEST(GenericGFPolyTest, EvaluateAtSpecialPointsAndHorner) {
  const GenericGF& f = GenericGF::QR_CODE_FIELD_256();
  GenericGFPoly p(f, {3, 7, 9});  // 3x^2 + 7x + 9
  EXPECT_EQ(p.evaluateAt(0), 9);
  // At 1 every power is 1, so the value is the XOR of the coefficients: 3 ^ 7 = 4, and 4 ^ 9 = 13.
  EXPECT_EQ(p.evaluateAt(1), 3 ^ 7 ^ 9);
  const int a = 0x35;
  // The expected value is built term by term from multiply and XOR, checking evaluateAt against
  // the expanded form.
  EXPECT_EQ(p.evaluateAt(a), f.multiply(3, f.multiply(a, a)) ^ f.multiply(7, a) ^ 9);
  // The point itself must be a field element.
  EXPECT_THROW(p.evaluateAt(256), IndexOutOfRangeException);
}

TEST(GenericGFPolyTest, MixedFieldsAndDivisionByZeroAreRefusedWithTheirMessages) {
  GenericGFPoly qr(GenericGF::QR_CODE_FIELD_256(), {1, 2});
  GenericGFPoly dm(GenericGF::DATA_MATRIX_FIELD_256(), {1, 2});
  const std::string mixed = "GenericGFPolys do not have same GenericGF field";
  // Operations mixing polynomials over different fields are refused with one message, even though
  // both fields here have 256 elements.
  Testing::expectArgumentError([&] { (void)qr.addOrSubtract(dm); }, mixed);
  Testing::expectArgumentError([&] { (void)qr.multiply(dm); }, mixed);
  Testing::expectArgumentError([&] { (void)qr.divide(dm); }, mixed);
  Testing::expectArgumentError([&] { (void)qr.divide(GenericGF::QR_CODE_FIELD_256().Zero()); },
                               "Divide by 0");
  EXPECT_THROW(qr.multiplyByMonomial(-1, 1), ArgumentException);
  // A zero coefficient gives the zero polynomial, as with buildMonomial.
  EXPECT_TRUE(qr.multiplyByMonomial(3, 0).isZero());
  EXPECT_TRUE(qr.multiply(0).isZero());
  EXPECT_EQ(qr.multiply(1), qr);
}

TEST(GenericGFPolyTest, DivisionReconstructsTheDividend) {
  std::mt19937 rng(11);
  for (const FieldCase& c : FIELDS) {
    SCOPED_TRACE(c.name);
    const GenericGF& f = c.get();
    std::uniform_int_distribution<int> element(0, c.size - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int trial = 0; trial < 50; trial++) {
      // Lengths of 1 to 12 give dividends both shorter and longer than the divisor, so some
      // quotients are zero.
      std::vector<int> a(static_cast<std::size_t>(length(rng))), b(static_cast<std::size_t>(length(rng)));
      for (int& v : a) v = element(rng);
      for (int& v : b) v = element(rng);
      // The first coefficient is the leading one, so forcing it nonzero fixes the divisor's degree
      // at its length minus one and rules out dividing by zero; the dividend may still be zero.
      b[0] = b[0] == 0 ? 1 : b[0];
      GenericGFPoly dividend(f, a), divisor(f, b);
      auto [quotient, remainder] = dividend.divide(divisor);
      // With a constant divisor only a zero remainder passes, since no degree lies below 0.
      EXPECT_TRUE(remainder.isZero() || remainder.Degree() < divisor.Degree());
      // quotient * divisor + remainder must rebuild the dividend exactly, which checks divide,
      // multiply and addOrSubtract together.
      EXPECT_EQ(quotient.multiply(divisor).addOrSubtract(remainder), dividend);
      // Addition is its own inverse in characteristic 2.
      EXPECT_TRUE(dividend.addOrSubtract(dividend).isZero());
      EXPECT_EQ(dividend.addOrSubtract(f.Zero()), dividend);
      // multiplyByMonomial(2, 1) multiplies by 1·x^2, so it must match a full multiply by the
      // built monomial.
      EXPECT_EQ(dividend.multiplyByMonomial(2, 1), dividend.multiply(f.buildMonomial(2, 1)));
    }
  }
}

TEST(GenericGFPolyTest, ToStringShowsTermsWithPowersOfAlpha) {
  const GenericGF& f = GenericGF::QR_CODE_FIELD_256();
  // Coefficients appear as powers of alpha, a coefficient of 1 is left bare, the zero x term is
  // skipped, and the constant term has no x.
  EXPECT_EQ(GenericGFPoly(f, {f.exp(25), 1, 0, f.exp(3)}).ToString(), "a^25x^3 + x^2 + a^3");
  // 2 is exp(1), written a without an exponent, and x^1 is written x.
  EXPECT_EQ(GenericGFPoly(f, {2, 1}).ToString(), "ax + 1");
  EXPECT_EQ(f.Zero().ToString(), "0");
}

}  // namespace
}  // namespace Kodrin::Common::ReedSolomon
