// The results table: its rows and the figures in its cells.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/bench.h"

namespace bench {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t rank = size_t(std::ceil(0.95 * double(v.size())));
  return v[std::max<size_t>(rank, 1) - 1];
}

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string Ratio(double ours, double base) { return base > 0 ? Fixed(ours / base, 2) : "-"; }

void Row(const std::string& measure, const std::string& ours, const std::string& tray,
         const std::string& trayRatio, const std::string& bare, const std::string& bareRatio,
         const std::string& same, const std::string& sameRatio, const std::string& target) {
  std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), ours.c_str(),
              tray.c_str(), trayRatio.c_str(), bare.c_str(), bareRatio.c_str(), same.c_str(),
              sameRatio.c_str(), target.c_str());
  std::fflush(stdout);
}

void Row(const std::string& measure, const std::string& ours, const std::string& tray,
         const std::string& trayRatio, const std::string& bare, const std::string& bareRatio,
         const std::string& target) {
  Row(measure, ours, tray, trayRatio, bare, bareRatio, "-", "-", target);
}

void Row(const std::string& measure, const std::string& ours, const std::string& target) {
  Row(measure, ours, "-", "-", "-", "-", target);
}

void Row(const std::string& measure, double ours, double tray, double bare, int decimals,
         const std::string& unit, const std::string& target) {
  Row(measure, ours, tray, bare, -1, decimals, unit, target);
}

void Row(const std::string& measure, double ours, double tray, double bare, double same,
         int decimals, const std::string& unit, const std::string& target) {
  Row(measure, Fixed(ours, decimals) + unit, Fixed(tray, decimals) + unit, Ratio(ours, tray),
      Fixed(bare, decimals) + unit, Ratio(ours, bare),
      same < 0 ? "-" : Fixed(same, decimals) + unit, same < 0 ? "-" : Ratio(ours, same), target);
}

void Progress(const std::string& text) {
  std::fprintf(stderr, "bench: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace bench
