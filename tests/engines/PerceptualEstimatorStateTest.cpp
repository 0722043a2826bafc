#include <gtest/gtest.h>

#include "engines/PerceptualEstimatorState.h"

namespace mireo {
namespace {

TEST(PerceptualEstimatorStateTest, NewStateHasItsDefaultsOneWorkspaceAndNoTree)
{
    PerceptualEstimatorState state;
    EXPECT_EQ(state.maximumRays, 1000u);
    EXPECT_FLOAT_EQ(state.threshold, 0.02f);
    EXPECT_EQ(state.lightSamples, 1000u);
    EXPECT_EQ(state.mediaSwitch, 1);
    EXPECT_EQ(state.directLighting, 1);
    EXPECT_EQ(state.skyLighting, 0);
    EXPECT_EQ(state.indirectLighting, 0);
    EXPECT_EQ(state.skyGrid, 1);
    EXPECT_EQ(state.threadCount, 1u);
    EXPECT_EQ(state.sceneDiagonal, 0.0f);
    ASSERT_EQ(state.workspaces.Count(), 1u);
    EXPECT_FLOAT_EQ(state.workspaces[0].state.wavelength, 589.3f);
    EXPECT_EQ(state.workspaces[0].state.outerIor, 1.0f);
    EXPECT_EQ(state.root.value, 0u);
    EXPECT_EQ(state.root.target, nullptr);
    EXPECT_TRUE(state.root.IsLeaf());  // an empty leaf
    EXPECT_FALSE(state.storage.HasTree());
    ASSERT_NE(state.storage.references.Allocate(), nullptr);
    EXPECT_TRUE(state.storage.HasTree());
    state.storage.FreeReferenceBlocks();
    EXPECT_FALSE(state.storage.HasTree());
}

TEST(PerceptualEstimatorStateTest, CandidatePowerComesFromTheNodeTheLeafOrTheSplitPatch)
{
    PerceptualEstimatorState state;
    LightTreeNode node;
    node.power.Fill(3.0f);
    LightPatch leaf;
    leaf.power.Fill(5.0f);
    LightNodeRef inner{0, &node, 0}, leafRef{0, &leaf, 2 * 4 + 1};
    LightPatch piece;
    piece.power.Fill(7.0f);
    PerceptualWorkspace& workspace = state.workspaces[0];
    workspace.patches.Append(LightPatch());
    workspace.patches.Append(piece);

    DirectLightQuery query;
    PerceptualCandidate candidate;
    candidate.node = &inner;
    EXPECT_EQ(state.CandidatePower(candidate, query)[0], 3.0f);
    candidate.node = &leafRef;
    EXPECT_EQ(state.CandidatePower(candidate, query)[0], 5.0f);
    candidate.node = nullptr;
    candidate.patchIndex = 1;
    EXPECT_EQ(state.CandidatePower(candidate, query)[0], 7.0f);
}

TEST(PerceptualEstimatorStateTest, WorkspacesKeepTheirCapacitiesBetweenCalls)
{
    PerceptualWorkspace workspace;
    workspace.PrepareForCall(6, true);
    EXPECT_GE(workspace.candidates.Capacity(), 6u);
    EXPECT_GE(workspace.heap.entries.Capacity(), 6u);
    EXPECT_GE(workspace.samples.Capacity(), 6u);
    EXPECT_GE(workspace.sampleWeights.Capacity(), 6u);
    for (int i = 0; i < 6; ++i) workspace.candidates.Append(PerceptualCandidate());
    const PerceptualCandidate* storage = workspace.candidates.Items();
    // A full array grows to count + n + count, keeping its contents.
    workspace.candidates[5].priority = 4.0f;
    const uint32_t before = workspace.candidates.Capacity();
    while (workspace.candidates.Count() < before) workspace.candidates.Append(PerceptualCandidate());
    workspace.candidates.Append(PerceptualCandidate());
    EXPECT_EQ(workspace.candidates.Capacity(), 2 * before + 1);
    EXPECT_EQ(workspace.candidates[5].priority, 4.0f);

    storage = workspace.candidates.Items();
    workspace.PrepareForCall(3, false);
    EXPECT_EQ(workspace.candidates.Count(), 0u);
    EXPECT_EQ(workspace.candidates.Items(), storage);  // a warm thread allocates nothing
}

}  // namespace
}  // namespace mireo
