#pragma once

#include <memory>

#include "kinetic/ktam.h"

namespace brickweave {

// What GrowKinetic builds before a run, apart, so that many runs of one
// system share it: the tile set's tables, built and checked once
// (KineticTables, read by any number of threads at once), and one thread's
// board, search marks and caches, kept from one run to the next so that a
// run neither allocates them nor faults in fresh pages (KineticBuffers, one
// per thread).
struct KineticTables;
struct KineticBuffers;

// Throws what GrowKinetic throws for a system that it cannot grow.
std::shared_ptr<const KineticTables> PrepareKinetic(const KineticSystem& system);
std::shared_ptr<KineticBuffers> MakeKineticBuffers();

// GrowKinetic on prepared tables and this thread's buffers; without
// keepBoard the result's board is left empty (the mismatches are counted
// all the same).
KineticResult GrowKinetic(const KineticTables& tables, const KineticOptions& options,
                          KineticBuffers& buffers, bool keepBoard);

}  // namespace brickweave
