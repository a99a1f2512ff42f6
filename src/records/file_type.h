/*
 * Gives each kind of file a fixed number and groups three families of kinds through constexpr
 * tests. The tests take an int, so a number read from storage can be checked before it is cast to
 * the enum; a number outside the list simply belongs to no family.
 */
#pragma once
// The numbered kinds of files the program knows (one byte in settings files).

#include <cstdint>

// Settings files hold these numbers, so a new kind needs an unused value and existing ones must
// not be renumbered. kLastTaliskorFileType has to follow when the highest value grows.
enum TTaliskorFileType : uint8_t {
  _ftUnknown = 0,
  _ftPcKIRVAMes = 1,
  _ftPcDOLTAMes = 2,
  _ftTaliskorMea = 3,
  _ftPcKIRVAZmp = 4,
  _ftPcDOLTAZmp = 5,
  _ftTaliskorCmt = 6,
  _ftPcKIRVASel = 7,
  _ftPcDOLTASel = 8,
  _ftTaliskorWse = 9,
  _ftPcKIRVASpd = 10,
  _ftPcDOLTASps = 11,
  _ftTaliskorSes = 12,
  _ftPcKIRVAGpd = 13,
  _ftPcDOLTAGps = 14,
  _ftTaliskorGrs = 15,
  _ftTaliskorImr = 16,
  _ftTaliskorDas = 17,
  _ftTaliskorTkm = 18,
  _ftPcKIRVAMit = 19,
  _ftPcDOLTAMit = 20,
  _ftTaliskorPav = 21,
  _ftPcKIRVAMpd = 22,
  _ftPcDOLTAMps = 23,
  _ftTaliskorAvs = 24,
  _ftPcKIRVAErr = 25,
  _ftTaliskorWed = 26,
  _ftPcKIRVAFpd = 27,
  _ftTaliskorEcs = 28,
  _ftTaliskorDes = 29,
  _ftTaliskorDed = 30,
  _ftTaliskorDad = 31,
  _ftTaliskorDdf = 32,
  _ftTaliskorDaf = 33,
  _ftTaliskorMcs = 34,
  _ftTaliskorIcs = 35,
  _ftTaliskorClb = 36,
  _ftTaliskorSdf = 37,
  _ftTaliskorIms = 38,
  _ftTaliskorTks = 39,
  _ftTaliskorPes = 40,
  _ftTaliskorDgs = 41,
  _ftTaliskorLoo = 42,
  _ftTaliskorSys = 43,
  _ftTaliskorOps = 44,
  _ftTaliskorAts = 45,
  _ftTaliskorLis = 46,
  _ftTaliskorDrs = 47,
  _ftTaliskorIcm = 48,
  _ftTaliskorPcs = 49,
  _ftTaliskorImage = 50,
  _ftTaliskorText = 51,
};

// True for 1, 2 and 3, one kind from each naming group.
constexpr bool IsMeasurementFileType(int t) { return t == _ftPcKIRVAMes || t == _ftPcDOLTAMes || t == _ftTaliskorMea; }
constexpr bool IsCentralMeridianTimingFileType(int t) {
  return t == _ftPcKIRVAZmp || t == _ftPcDOLTAZmp || t == _ftTaliskorCmt;
}
constexpr bool IsSelectionFileType(int t) { return t == _ftPcKIRVASel || t == _ftPcDOLTASel || t == _ftTaliskorWse; }
