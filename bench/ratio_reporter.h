// A console reporter that also prints, after the run, the time of each benchmark of the
// module divided by the time of its peer: benchmarks are paired by name, "Qv/<case>"
// against "<Peer>/<case>", for each peer named. With repetitions an aggregate stands for
// each benchmark: the median, or the one named (a benchmark's own statistic, such as
// "min" on a machine that others share).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string peer) : peers_{std::move(peer)} {}
  explicit RatioReporter(std::vector<std::string> peers, std::string aggregate = "median")
      : peers_(std::move(peers)), aggregate_(std::move(aggregate)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the chosen aggregate stands for the benchmark, else its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == aggregate_)
        medians_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        times_[name] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : medians_) times_[name] = time;
    for (const std::string& peer : peers_) {
      std::printf("\nTime of the module / time of %s (at or below 1.0: no slower):\n", peer.c_str());
      for (const auto& [name, time] : times_) {
        if (name.rfind("Qv/", 0) != 0) continue;
        const std::string rest = name.substr(3);
        const auto found = times_.find(peer + "/" + rest);
        if (found == times_.end() || found->second <= 0) continue;
        std::printf("  %-40s %6.3f\n", rest.c_str(), time / found->second);
      }
    }
  }

 private:
  std::vector<std::string> peers_;
  std::string aggregate_ = "median";
  std::map<std::string, double> times_, medians_;
};
