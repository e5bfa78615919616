// A hand-built project run end to end in a scratch folder of its own: saved,
// its depths computed, the solver input written, the regular-wave library run
// and the results imported into the document, as the computation menu does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/compute/project_depths.h"
#include "main/compute/wave_computation.h"
#include "main/model/document.h"

// Group velocity of a wave of period t over depth h, by linear theory.
inline double GroupVelocity(double h, double t) {
  constexpr double kGravity = 9.8, kPi = 3.14159265358979323846;
  const double omega = 2 * kPi / t;
  double kh = omega * omega * h / kGravity;  // from deep water; Newton on kh tanh kh = omega^2 h / g
  kh = std::max(kh, std::sqrt(kh));
  for (int k = 0; k < 50; ++k) {
    const double f = kh * std::tanh(kh) - omega * omega * h / kGravity;
    kh -= f / (std::tanh(kh) + kh / std::pow(std::cosh(kh), 2));
  }
  const double c = omega / (kh / h);
  return 0.5 * c * (1 + 2 * kh / std::sinh(2 * kh));
}

class WaveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("brel-waves-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "home");
    context_.startupDirectory = dir_ / "home";
    std::ofstream(dir_ / "home" / "CALC.DAT", std::ios::binary) << "0\r\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Saves the project as `name`.zvk in the scratch folder and computes its
  // depths; false when either failed.
  bool ComputeDepths(CBrel_WinDoc& doc, const std::string& name) {
    const std::filesystem::path project = dir_ / (name + ".zvk");
    doc.SetPathName(project.string());
    if (!doc.OnSaveDocument(project)) return false;
    brel::BusyFlag busy;
    return ComputeProjectDepths(doc, busy, context_.startupDirectory) == 0;
  }

  // Runs the waves over the depths computed and imports the results; false
  // when a stage failed.
  bool ComputeWaves(CBrel_WinDoc& doc) {
    CWaveComputation commands(doc, context_.startupDirectory, SolverEntries{.regular = &REGBREL});
    if (commands.OnWaveComputation() != 0) return false;
    commands.Holder()->Wait();
    return commands.Holder()->ExitCode() == 0 && commands.ImportWaveResults() == 0;
  }

  std::filesystem::path dir_;
  DocumentContext context_;
};
