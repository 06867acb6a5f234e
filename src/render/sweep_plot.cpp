#include "render/sweep_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "render/svg_picture.h"
#include "support/escape.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kWriteError = "Error:  Failed to write the plot file '%s'\n";
constexpr const char* kDefaultTitle = "Wrong answers and growth rate against Gse";

// The figure in pixels: the title and its line on top, two panels of the
// same width one over the other, the Gse axis under each, the legend in a
// column east of them.
constexpr double kLeft = 84;  // room for the tick labels and the rotated axis titles
constexpr double kPanelWidth = 440;
constexpr double kPanelHeight = 210;
constexpr double kFirstTop = 76;
constexpr double kPanelGap = 62;  // from the first panel's bottom to the second's top
constexpr double kBelow = 58;     // under the second panel: tick labels and the axis title
constexpr double kLegendGap = 28;
constexpr double kLegendLine = 20;
constexpr double kCharPixels = 7;  // a character of the 12-pixel legend text, with room to spare
constexpr double kMarker = 4.5;    // a marker's half width
constexpr double kCap = 3;         // half an error bar's cap
constexpr double kDodge = 4;       // between series at one Gse
constexpr int kMostTicks = 7;

// Okabe and Ito's colours, which stay apart for readers without full colour
// vision, and a shape each, which stays apart in grey print.
constexpr const char* kColours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                    "#e69f00", "#56b4e9", "#000000"};
enum class Shape { kCircle, kSquare, kTriangle, kDiamond, kDown, kCross };
constexpr Shape kShapes[] = {Shape::kCircle,  Shape::kSquare, Shape::kTriangle,
                             Shape::kDiamond, Shape::kDown,   Shape::kCross};

void AppendNumber(std::string& out, double value) {
  char text[32];
  // Two decimals are more than a screen or a print shows at these sizes.
  const double rounded = std::round(value * 100) / 100;
  const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded);
  out.append(text, result.ptr);
}

// `value` with `decimals` decimals, as a tick label.
std::string Fixed(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value,
                                    std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// The shortest text that reads back as `value`, for the line under the title.
std::string Shortest(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value);
  return std::string(text, result.ptr);
}

// "Gse" and "Gmc" with their subscripts.
std::string G(std::string_view which) {
  return "G<tspan baseline-shift=\"sub\" font-size=\"75%\">" + std::string(which) + "</tspan>";
}

// An axis from `low` to `high` onto pixels from `from` to `to`, linear or
// logarithmic (then low > 0).
struct Axis {
  double low = 0;
  double high = 1;
  bool log = false;
  double from = 0;
  double to = 1;

  double At(double value) const {
    const double t =
        log ? (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low))
            : (value - low) / (high - low);
    return from + (to - from) * t;
  }
  // A value's pixel, held to the axis's ends; 0 on a logarithmic axis is
  // its low end.
  double Clamped(double value) const {
    if (log && value <= 0) return from;
    return At(std::clamp(value, low, high));
  }
};

struct Tick {
  double value;
  std::string label;  // markup; empty for a minor tick
};

// 1, 2 or 5 times a power of ten, the least at least `raw`.
double NiceStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double f : {1.0, 2.0, 5.0}) {
    if (f * power >= raw * (1 - 1e-9)) return f * power;
  }
  return 10 * power;
}

// Ticks every round step of a linear axis, labelled with the decimals the
// step needs.
std::vector<Tick> LinearTicks(const Axis& axis) {
  const double step = NiceStep((axis.high - axis.low) / (kMostTicks - 1));
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  std::vector<Tick> ticks;
  for (double k = std::ceil(axis.low / step - 1e-9); k * step <= axis.high * (1 + 1e-12) + 1e-12;
       ++k) {
    ticks.push_back({k * step, Fixed(k * step, decimals)});
  }
  return ticks;
}

// Ticks at the powers of ten of a logarithmic axis, every k-th labelled so
// that at most kMostTicks are, written out from 0.001 to 1000 and as powers
// beyond; minor ticks at 2 to 9 times each when there are few decades.
std::vector<Tick> LogTicks(const Axis& axis) {
  const int first = static_cast<int>(std::lround(std::log10(axis.low)));
  const int last = static_cast<int>(std::lround(std::log10(axis.high)));
  const int every = (last - first) / kMostTicks + 1;
  std::vector<Tick> ticks;
  for (int e = first; e <= last; ++e) {
    std::string label;
    if ((e - first) % every == 0) {
      label = e >= -3 && e <= 3 ? Fixed(std::pow(10.0, e), std::max(0, -e))
                                : "10<tspan baseline-shift=\"super\" font-size=\"75%\">" +
                                      std::to_string(e) + "</tspan>";
    }
    ticks.push_back({std::pow(10.0, e), label});
    if (last - first > 4 || e == last) continue;
    for (int m = 2; m <= 9; ++m) ticks.push_back({m * std::pow(10.0, e), ""});
  }
  return ticks;
}

// The decades around the positive values, at least one; [0.001, 1] without
// any. Fractions never reach past 1.
Axis LogAxisOf(const std::vector<double>& values, double most) {
  double least = std::numeric_limits<double>::infinity(), largest = 0;
  for (const double v : values) {
    if (v > 0) {
      least = std::min(least, v);
      largest = std::max(largest, v);
    }
  }
  if (largest == 0) return {1e-3, std::min(1.0, most), true};
  double low = std::pow(10.0, std::floor(std::log10(least) + 1e-9));
  double high = std::pow(10.0, std::ceil(std::log10(largest) - 1e-9));
  high = std::min(high, most);
  if (high <= low) {
    if (low * 10 <= most) {
      high = low * 10;
    } else {
      low = high / 10;
    }
  }
  return {low, high, true};
}

Axis LinearAxisOf(const std::vector<double>& values) {
  double largest = 0;
  for (const double v : values) largest = std::max(largest, v);
  if (largest <= 0) return {0, 1, false};
  const double step = NiceStep(largest / (kMostTicks - 1));
  return {0, std::ceil(largest / step - 1e-9) * step, false};
}

bool Finite(const SweepPoint& p) {
  for (const double v : {p.gse, p.wrong, p.wrongLow, p.wrongHigh, p.rate, p.rateLow, p.rateHigh}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// One marker of `shape` centred at (x, y), filled or hollow.
void AppendMarker(std::string& out, Shape shape, double x, double y, const char* colour,
                  bool hollow) {
  const double r = kMarker;
  std::string d;
  const auto point = [&](char command, double px, double py) {
    d += command;
    AppendNumber(d, px);
    d += ' ';
    AppendNumber(d, py);
  };
  switch (shape) {
    case Shape::kCircle:
      out += "<circle cx=\"";
      AppendNumber(out, x);
      out += "\" cy=\"";
      AppendNumber(out, y);
      out += "\" r=\"";
      AppendNumber(out, r);
      out += '"';
      break;
    case Shape::kSquare:
      point('M', x - r * 0.9, y - r * 0.9);
      point('L', x + r * 0.9, y - r * 0.9);
      point('L', x + r * 0.9, y + r * 0.9);
      point('L', x - r * 0.9, y + r * 0.9);
      break;
    case Shape::kTriangle:
      point('M', x, y - r * 1.15);
      point('L', x + r, y + r * 0.75);
      point('L', x - r, y + r * 0.75);
      break;
    case Shape::kDiamond:
      point('M', x, y - r * 1.2);
      point('L', x + r, y);
      point('L', x, y + r * 1.2);
      point('L', x - r, y);
      break;
    case Shape::kDown:
      point('M', x, y + r * 1.15);
      point('L', x + r, y - r * 0.75);
      point('L', x - r, y - r * 0.75);
      break;
    case Shape::kCross:
      point('M', x - r, y - r);
      point('L', x + r, y + r);
      point('M', x - r, y + r);
      point('L', x + r, y - r);
      break;
  }
  if (shape != Shape::kCircle) {
    out += "<path d=\"";
    out += d;
    if (shape != Shape::kCross) out += 'Z';
    out += '"';
  }
  if (shape == Shape::kCross) {
    out += " fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"2\"/>\n";
    return;
  }
  out += " fill=\"";
  out += hollow ? "#ffffff" : colour;
  out += "\" stroke=\"";
  out += colour;
  out += "\" stroke-width=\"1.5\"/>\n";
}

void AppendText(std::string& out, double x, double y, const char* anchor, std::string_view markup,
                const char* extra = "") {
  out += "<text x=\"";
  AppendNumber(out, x);
  out += "\" y=\"";
  AppendNumber(out, y);
  out += "\" text-anchor=\"";
  out += anchor;
  out += '"';
  out += extra;
  out += '>';
  out += markup;
  out += "</text>\n";
}

// What one panel draws: which of a point's figures, on which axis.
struct Panel {
  Axis y;
  double top = 0;
  const char* title = "";
  double SweepPoint::*value;
  double SweepPoint::*low;
  double SweepPoint::*high;
};

// The panel's frame, grid, ticks and their labels, and its axis titles.
void AppendPanelAxes(std::string& out, const Panel& panel, const Axis& x,
                     const std::vector<Tick>& xTicks, bool gseTitle) {
  const double top = panel.top, bottom = panel.top + kPanelHeight;
  const double left = kLeft, right = kLeft + kPanelWidth;
  const std::vector<Tick> yTicks = panel.y.log ? LogTicks(panel.y) : LinearTicks(panel.y);
  // Light grid lines at the labelled ticks, behind everything.
  out += "<path fill=\"none\" stroke=\"#e5e7eb\" stroke-width=\"1\" d=\"";
  for (const Tick& t : yTicks) {
    if (t.label.empty()) continue;
    out += 'M';
    AppendNumber(out, left);
    out += ' ';
    AppendNumber(out, panel.y.At(t.value));
    out += 'H';
    AppendNumber(out, right);
  }
  for (const Tick& t : xTicks) {
    out += 'M';
    AppendNumber(out, x.At(t.value));
    out += ' ';
    AppendNumber(out, top);
    out += 'V';
    AppendNumber(out, bottom);
  }
  out += "\"/>\n<path fill=\"none\" stroke=\"#374151\" stroke-width=\"1\" d=\"";
  for (const Tick& t : yTicks) {
    out += 'M';
    AppendNumber(out, left);
    out += ' ';
    AppendNumber(out, panel.y.At(t.value));
    out += t.label.empty() ? "h-3" : "h-5";
  }
  for (const Tick& t : xTicks) {
    out += 'M';
    AppendNumber(out, x.At(t.value));
    out += ' ';
    AppendNumber(out, bottom);
    out += "v5";
  }
  out += "\"/>\n<rect x=\"";
  AppendNumber(out, left);
  out += "\" y=\"";
  AppendNumber(out, top);
  out += "\" width=\"";
  AppendNumber(out, kPanelWidth);
  out += "\" height=\"";
  AppendNumber(out, kPanelHeight);
  out += "\" fill=\"none\" stroke=\"#374151\" stroke-width=\"1\"/>\n";
  out += "<g font-size=\"11\" fill=\"#374151\">\n";
  for (const Tick& t : yTicks) {
    if (!t.label.empty()) {
      AppendText(out, left - 8, panel.y.At(t.value) + 4, "end", t.label);
    }
  }
  for (const Tick& t : xTicks) AppendText(out, x.At(t.value), bottom + 18, "middle", t.label);
  out += "</g>\n<g font-size=\"13\" fill=\"#111827\">\n";
  // The y axis's title, turned to read upwards, beside the tick labels.
  const double middle = top + kPanelHeight / 2;
  out += "<text transform=\"translate(20 ";
  AppendNumber(out, middle);
  out += ") rotate(-90)\" text-anchor=\"middle\">";
  out += panel.title;
  out += "</text>\n";
  if (gseTitle) AppendText(out, left + kPanelWidth / 2, bottom + 44, "middle", G("se"));
  out += "</g>\n";
}

// The series of one panel: error bars, then the lines, then the markers on
// top. A value of 0 on a logarithmic axis is hollow on the lower edge and
// breaks its series' line.
void AppendPanelSeries(std::string& out, const Panel& panel, const Axis& x,
                       const std::vector<SweepSeries>& series) {
  const double count = static_cast<double>(series.size());
  for (std::size_t s = 0; s < series.size(); ++s) {
    const char* colour = kColours[s % std::size(kColours)];
    const Shape shape = kShapes[s % std::size(kShapes)];
    std::vector<SweepPoint> points;
    for (const SweepPoint& p : series[s].points) {
      if (Finite(p)) points.push_back(p);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const SweepPoint& a, const SweepPoint& b) { return a.gse < b.gse; });
    const double dodge = (static_cast<double>(s) - (count - 1) / 2) * kDodge;
    const auto px = [&](const SweepPoint& p) { return x.At(p.gse) + dodge; };
    const auto onAxis = [&](const SweepPoint& p) { return panel.y.log && p.*panel.value <= 0; };
    out += "<g>\n<path fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"1.2\" d=\"";
    for (const SweepPoint& p : points) {
      const double high = panel.y.Clamped(p.*panel.high);
      const double low = panel.y.Clamped(std::min(p.*panel.low, p.*panel.value));
      if (std::abs(low - high) < 0.01) continue;
      const double at = px(p);
      out += 'M';
      AppendNumber(out, at);
      out += ' ';
      AppendNumber(out, low);
      out += 'V';
      AppendNumber(out, high);
      out += 'M';
      AppendNumber(out, at - kCap);
      out += ' ';
      AppendNumber(out, high);
      out += 'h';
      AppendNumber(out, 2 * kCap);
      if (!(panel.y.log && p.*panel.low <= 0)) {
        out += 'M';
        AppendNumber(out, at - kCap);
        out += ' ';
        AppendNumber(out, low);
        out += 'h';
        AppendNumber(out, 2 * kCap);
      }
    }
    out += "\"/>\n<path fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"1.8\" stroke-linejoin=\"round\" d=\"";
    bool drawing = false;
    for (const SweepPoint& p : points) {
      if (onAxis(p)) {
        drawing = false;
        continue;
      }
      out += drawing ? 'L' : 'M';
      AppendNumber(out, px(p));
      out += ' ';
      AppendNumber(out, panel.y.Clamped(p.*panel.value));
      drawing = true;
    }
    out += "\"/>\n";
    for (const SweepPoint& p : points) {
      AppendMarker(out, shape, px(p), panel.y.Clamped(p.*panel.value), colour, onAxis(p));
    }
    out += "</g>\n";
  }
}

// The line under the title: Gmc and the trials a point, where the points
// share them.
std::string Subtitle(const std::vector<SweepSeries>& series) {
  bool any = false, sameGmc = true, sameDelta = true;
  double gmc = 0, delta = 0;
  std::uint64_t fewest = 0, most = 0;
  for (const SweepSeries& s : series) {
    for (const SweepPoint& p : s.points) {
      if (!Finite(p)) continue;
      const double d = 2 * p.gse - p.gmc;
      if (!any) {
        gmc = p.gmc;
        delta = d;
        fewest = most = p.trials;
        any = true;
      }
      sameGmc = sameGmc && p.gmc == gmc;
      sameDelta = sameDelta && std::abs(d - delta) < 1e-9;
      fewest = std::min(fewest, p.trials);
      most = std::max(most, p.trials);
    }
  }
  if (!any) return "";
  std::string line;
  if (sameGmc) {
    line = G("mc") + " = " + Shortest(gmc);
  } else if (sameDelta) {
    line =
        G("mc") + " = 2 " + G("se") + (delta < 0 ? " + " : " \u2212 ") + Shortest(std::abs(delta));
  }
  if (!line.empty()) line += " \u00b7 ";
  line += fewest == most ? std::to_string(most)
                         : std::to_string(fewest) + " to " + std::to_string(most);
  line += most == 1 ? " trial a point" : " trials a point";
  return line;
}

// Gse over every point, a little wider so that no marker sits on the
// frame, and each panel's values with their intervals.
struct PlotRanges {
  Axis x;
  std::vector<double> wrong, rates;
};

PlotRanges RangesOf(const std::vector<SweepSeries>& series) {
  double gseLow = std::numeric_limits<double>::infinity();
  double gseHigh = -gseLow;
  PlotRanges ranges;
  for (const SweepSeries& s : series) {
    for (const SweepPoint& p : s.points) {
      if (!Finite(p)) continue;
      gseLow = std::min(gseLow, p.gse);
      gseHigh = std::max(gseHigh, p.gse);
      ranges.wrong.insert(ranges.wrong.end(), {p.wrong, p.wrongLow, p.wrongHigh});
      ranges.rates.insert(ranges.rates.end(), {p.rate, p.rateLow, p.rateHigh});
    }
  }
  if (gseLow > gseHigh) {
    gseLow = 8;
    gseHigh = 12;
  }
  const double pad = gseHigh > gseLow ? (gseHigh - gseLow) * 0.06 : 0.5;
  ranges.x = Axis{gseLow - pad, gseHigh + pad, false, kLeft, kLeft + kPanelWidth};
  return ranges;
}

// Whether the wrong answers go on a log axis: as asked, or on their own
// when they span more than a factor of 20.
bool LogWrong(const SweepPlotOptions& options, const std::vector<double>& wrong) {
  if (options.wrongAxis != SweepAxis::kAuto) return options.wrongAxis == SweepAxis::kLog;
  double least = std::numeric_limits<double>::infinity(), largest = 0;
  for (const double v : wrong) {
    if (v > 0) {
      least = std::min(least, v);
      largest = std::max(largest, v);
    }
  }
  return largest > 0 && largest >= 20 * least;
}

// The document's start: its size, its title, the background and the
// heading with the subtitle.
void AppendPlotHead(std::string& out, double width, double height,
                    const std::vector<SweepSeries>& series, const SweepPlotOptions& options) {
  const std::string title = options.title.empty() ? kDefaultTitle : options.title;
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  AppendNumber(out, width);
  out += "\" height=\"";
  AppendNumber(out, height);
  out += "\" viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  out += "\" font-family=\"sans-serif\">\n<title>";
  AppendXmlText(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  std::string titleText;
  if (options.title.empty()) {
    titleText = "Wrong answers and growth rate against " + G("se");
  } else {
    AppendXmlText(titleText, title);
  }
  AppendText(out, kLeft, 28, "start", titleText, " font-size=\"16\" font-weight=\"bold\"");
  const std::string subtitle = Subtitle(series);
  if (!subtitle.empty()) {
    AppendText(out, kLeft, 50, "start", subtitle, " font-size=\"12\" fill=\"#4b5563\"");
  }
}

// The legend: each series' line and marker and its name, then the notes
// on the marks, an error bar's sample beside the first.
void AppendPlotLegend(std::string& out, double legendLeft, const std::vector<SweepSeries>& series,
                      const std::vector<std::string>& notes) {
  out += "<g font-size=\"12\" fill=\"#111827\">\n";
  double y = kFirstTop + 10;
  for (std::size_t s = 0; s < series.size(); ++s) {
    const char* colour = kColours[s % std::size(kColours)];
    out += "<path fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"1.8\" d=\"M";
    AppendNumber(out, legendLeft);
    out += ' ';
    AppendNumber(out, y);
    out += "h30\"/>\n";
    AppendMarker(out, kShapes[s % std::size(kShapes)], legendLeft + 15, y, colour, false);
    std::string name;
    AppendXmlText(name, series[s].name);
    AppendText(out, legendLeft + 40, y + 4, "start", name);
    y += kLegendLine;
  }
  y += kLegendLine / 2;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (n == 0) {
      out += "<path fill=\"none\" stroke=\"#374151\" stroke-width=\"1.2\" d=\"M";
      AppendNumber(out, legendLeft + 15);
      out += ' ';
      AppendNumber(out, y - 7);
      out += "v14M";
      AppendNumber(out, legendLeft + 15 - kCap);
      out += ' ';
      AppendNumber(out, y - 7);
      out += "h6M";
      AppendNumber(out, legendLeft + 15 - kCap);
      out += ' ';
      AppendNumber(out, y + 7);
      out += "h6\"/>\n";
    } else {
      AppendMarker(out, Shape::kCircle, legendLeft + 15, y, "#374151", true);
    }
    AppendText(out, legendLeft + 40, y + 4, "start", notes[n]);
    y += kLegendLine;
  }
  out += "</g>\n";
}

}  // namespace

std::string SweepPlotSvg(const std::vector<SweepSeries>& series, const SweepPlotOptions& options) {
  const PlotRanges ranges = RangesOf(series);
  const Axis& x = ranges.x;
  const bool logWrong = LogWrong(options, ranges.wrong);
  Panel panels[2] = {
      {logWrong ? LogAxisOf(ranges.wrong, 1) : LinearAxisOf(ranges.wrong), kFirstTop,
       "wrong answers (fraction)", &SweepPoint::wrong, &SweepPoint::wrongLow,
       &SweepPoint::wrongHigh},
      {LogAxisOf(ranges.rates, std::numeric_limits<double>::infinity()),
       kFirstTop + kPanelHeight + kPanelGap, "growth rate (tiles/s)", &SweepPoint::rate,
       &SweepPoint::rateLow, &SweepPoint::rateHigh},
  };
  bool zeroOnLog = false;
  for (Panel& panel : panels) {
    panel.y.from = panel.top + kPanelHeight;
    panel.y.to = panel.top;
    for (const SweepSeries& s : series) {
      for (const SweepPoint& p : s.points) {
        if (Finite(p) && panel.y.log && p.*panel.value <= 0) zeroOnLog = true;
      }
    }
  }

  // The legend's notes, and its width from its longest line.
  std::vector<std::string> notes = {"bars: 95 % interval"};
  if (zeroOnLog) notes.push_back("hollow, on the lower edge: 0");
  std::size_t longest = 0;
  for (const std::string& note : notes) longest = std::max(longest, note.size());
  for (const SweepSeries& s : series) longest = std::max(longest, s.name.size());
  const double legendLeft = kLeft + kPanelWidth + kLegendGap;
  const double width = legendLeft + 44 + kCharPixels * static_cast<double>(longest) + 12;
  const double height = panels[1].top + kPanelHeight + kBelow;

  std::string out;
  AppendPlotHead(out, width, height, series, options);
  const std::vector<Tick> xTicks = LinearTicks(x);
  for (int p = 0; p < 2; ++p) {
    AppendPanelAxes(out, panels[p], x, xTicks, p == 1);
    AppendPanelSeries(out, panels[p], x, series);
  }
  AppendPlotLegend(out, legendLeft, series, notes);
  out += "</svg>\n";
  return out;
}

void WriteSweepPlot(OutputFile& file, const std::string& path,
                    const std::vector<SweepSeries>& series, const SweepPlotOptions& options) {
  file.Write(SweepPlotSvg(series, options));
  if (!file.Close()) throw Fatal(Format(kWriteError, path));
}

}  // namespace brickweave
