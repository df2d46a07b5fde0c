// The territory estimator behind the game window's position judgement: it reads
// which stones are dead, spreads the influence of the living ones and grades every
// point. All its state lives in one TEstimator; the free functions use one shared
// instance and publish the result in the global TerritoryMap.
#pragma once

#include <array>

#include "engine/capturereader.h"

namespace bax {

// Per point, positive for Black: 4 a stone, 3 strong, 2 fair, 1 weak area, 0 neutral.
struct TTerritoryMap {
  std::array<int, 361> Values{};
  int& operator()(int row, int column) { return Values[(row - 1) * 19 + column - 1]; }
  int operator()(int row, int column) const { return Values[(row - 1) * 19 + column - 1]; }
  bool operator==(const TTerritoryMap&) const = default;
};

extern TTerritoryMap TerritoryMap;

// Clears the accumulated influence and the dead marks; run before every estimate.
void ResetEstimator();
// Judges Board with Side ('B' or 'W') to move and fills TerritoryMap.
void EstimateTerritory(TCharBoard board, char side);

// Link map of one colour: [row][column] 0..20, the board inside a ring of that colour.
using TLinkMap = std::array<std::array<char, 21>, 21>;
TLinkMap BuildLinkMap(const TCharBoard& board, char colour);

// Neighbours of a point: left, right, up, down; 0 off the board.
std::array<int, 4> SetNeighbours(int column, int row);

struct TGroupRec {
  int Liberties = 0;
  int EyePoints = 0;
  bool Dead = false;
  bool Enclosed = false;
  int Point = 0;
};

class TEstimator {
 public:
  static constexpr int kMaxGroups = 50;     // per colour and pass; later groups live
  static constexpr int kMaxEyePoints = 50;
  using TGroupTable = std::array<TGroupRec, kMaxGroups + 1>;  // slot 0 unused, always clear
  using TIndexMap = std::array<int, 361>;
  using TInfluenceMap = std::array<int, 361>;

  TEstimator();

  void Reset();
  void Estimate(TCharBoard board, char side);

  // The stages, in the order Estimate runs them.
  void MarkCapturable(const TCharBoard& board);
  TCharBoard RemoveDeadStones(const TCharBoard& board) const;
  void MarkEyeSpaces(const TCharBoard& board, char side);
  void RebuildMaps(const TCharBoard& board);
  void JudgeGroupsOf(char colour, const TCharBoard& eyeMap, TGroupTable& table, int& counter);
  double CountGroupEyes(const TCharBoard& eyeMap, int count, char colour, const int* eyePoints) const;
  void ReviewDeadGroups();
  void AddInfluence(int column, int row, char stone);
  void ClassifyTerritory(const TCharBoard& board, const TInfluenceMap& influence);

  // Results and working maps, readable after a stage has run.
  TTerritoryMap Territory;
  TInfluenceMap InfluenceMap{};
  TInfluenceMap WeightedInfluence{};  // the influence after the edge weighting
  TCharBoard DeadMap;
  TIndexMap GroupIndexMap{};
  TLinkMap BlackLinks{}, WhiteLinks{};
  TCharBoard BlackRegion, WhiteRegion;
  TCharBoard OwnEyeMap, OppEyeMap;
  TGroupTable OwnGroups{}, OppGroups{};
  int OwnGroupCount = 0;
  int OppGroupCount = 0;
  bool GroupsChanged = false;
  int Passes = 0;  // passes run by the last estimate
  int HighThreshold = 450;
  int LowThreshold = 250;
  std::array<std::array<int, 9>, 9> InfluenceKernel{};
  char OwnSide = 'B';

 private:
  void MarkEyeSpacesOf(char colour, const TLinkMap& own, const TLinkMap& foreign, TCharBoard& eyeWork);
  void ProcessArea(int start, char colour, TCharBoard work, TCharBoard& eyeWork, TCharBoard& groupSeen);
  void JudgeGroup(int row, int column, int number, std::array<bool, 362>& visited,
                  const TCharBoard& eyeMap, TGroupRec& rec, bool judge);
  bool IsShutIn(int start, char colour) const;
  bool WinsRace(bool own, int point, const TCharBoard& map) const;
  bool CanRescue(int point, const TCharBoard& map) const;
  void MarkGroupDead(int point, const TCharBoard& map);

  TCaptureReader reader_;
};

// The instance behind ResetEstimator and EstimateTerritory.
TEstimator& SharedEstimator();

}  // namespace bax
