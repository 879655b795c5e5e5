#pragma once
// The projectile table: every weapon in flight, every laid mine and every pending hit.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace brakmor::vm {

// What a record is now.
enum ProjectileKind : std::int32_t {
  kMissile = 0,
  kHellbore = 1,
  kBullet = 2,
  kExplosiveBullet = 3,
  kBlast = 4,
  kMine = 5,
  kNuke = 6,
  kStunner = 7,
  kDrone = 9,
  kHitPending = 150,
  kFreeRecord = 200,
  kLaser = 208,
};

// Field order and sizes as robots and tools have always known the record (28 bytes).
struct Projectile {
  std::int32_t kind;
  float x, y;
  std::int32_t stamp;    // by kind: chronon of the hit, laying, launch, or a drone's last
                         // chronon; a laser's owner aim
  std::int32_t power;    // strength; a hellbore's speed; a stunner's stun length
  std::int32_t heading;  // compass degrees in flight; a drone's or laser's target robot;
                         // the hit code once kind is kHitPending
  std::int32_t owner;
};
static_assert(sizeof(Projectile) == 28);

// A coordinate as the table stores it: rounded to single precision. Every test of a
// position must see this value and not the double it came from, or builds disagree: g++ 12
// at -O2 and above vectorises a step and keeps testing the unrounded double after the
// conversion. The empty asm makes the rounded value one the optimiser cannot trace back;
// on x86-64 it stays in its register, elsewhere it goes through memory.
inline float storedCoordinate(double v) {
  float f = static_cast<float>(v);
#if defined(__x86_64__)
  asm("" : "+x"(f));
#else
  asm("" : "+m"(f));
#endif
  return f;
}

// Hit codes kept in `heading` of a pending hit: robot r for a direct hit, 100 r for a
// stunner, 1000 r for a hellbore.
inline constexpr std::int32_t kStunnerHitCode = 100;
inline constexpr std::int32_t kHellboreHitCode = 1000;

inline constexpr int kProjectileCapacity = 32768;  // indices 1..32768; 0 is never used

struct ProjectileTable {
  std::int32_t count = 0;      // highest index in use
  std::int32_t freeSlot = -1;  // a freed index waiting for reuse, or -1

  Projectile& operator[](int i) { return blocks_[blockOf(i)][offsetOf(i)]; }
  const Projectile& operator[](int i) const { return blocks_[blockOf(i)][offsetOf(i)]; }

  // The record for a launch: the free slot if there is one, else a new last record.
  // Fields not written by the launch keep what the record held. Null when all 32768
  // records are in use: the launch then creates nothing.
  Projectile* allocate() {
    int i;
    if (freeSlot != -1) {
      i = freeSlot;
      freeSlot = -1;
    } else if (count < kProjectileCapacity) {
      i = ++count;
      std::unique_ptr<Projectile[]>& block = blocks_[blockOf(i)];
      if (!block) {
        block = std::make_unique<Projectile[]>(kBlockRecords);  // zeroed
        radarView_.entries.resize(std::size_t{blockOf(i) + 1} * kBlockRecords);
      }
    } else {
      return nullptr;
    }
    markInUse(i);
    return &(*this)[i];
  }

  // Forgets every record: the table starts again at index 1.
  void empty() {
    recordsChanged();
    std::fill(inUse_.begin(), inUse_.begin() + count / 64 + 1, 0);
    // With no mine filed every cell's list is already empty.
    if (mines_.count != 0) {
      std::fill(mines_.filed.begin(), mines_.filed.begin() + count / 64 + 1, 0);
      std::fill(mines_.cellHead.begin(), mines_.cellHead.end(), 0);
      mines_.count = 0;
    }
    count = 0;
    freeSlot = -1;
  }

  // Freed records pile up in long battles because only one free index is remembered, so
  // walks visit only the records that may be live: every record that is not free is
  // marked in use, and a free record's mark is dropped when a walk finds it free. Calls
  // f(index) in ascending index order; a record freed during the walk may still be
  // visited, so f checks the kind. An f that returns bool stops the walk with true.
  template <typename F>
  void forEachInUse(F&& f) const {
    const int lastWord = count / 64;
    for (int w = 0; w <= lastWord; ++w) {
      for (std::uint64_t bits = inUse_[w]; bits != 0; bits &= bits - 1) {
        const int i = w * 64 + std::countr_zero(bits);
        if (i > count) return;
        if constexpr (std::is_same_v<decltype(f(i)), bool>) {
          if (f(i)) return;
        } else {
          f(i);
        }
      }
    }
  }

  // forEachInUse for the walk that updates the records: f(index, record). Each word's
  // records are found once, not looked up record by record.
  template <typename F>
  void forEachRecordInUse(F&& f) {
    const int last = count;
    for (int w = 0; w <= last / 64; ++w) {
      std::uint64_t bits = inUse_[w];
      if (bits == 0) continue;                                            // long runs of freed records
      if (w == last / 64) bits &= (std::uint64_t{2} << (last % 64)) - 1;  // none beyond `count`
      Projectile* const records = blocks_[blockOf(w * 64)].get() + offsetOf(w * 64);
      for (; bits != 0; bits &= bits - 1) {
        const int b = std::countr_zero(bits);
        f(w * 64 + b, records[b]);
      }
    }
  }

  // forEachInUse without the records marked in `except`, and with the records `extra`
  // (ascending, each marked in `except` when the walk began) visited in their place.
  template <typename Bits, typename F>
  void forEachInUseExcept(const Bits& except, const std::vector<std::int32_t>& extra, F&& f) const {
    std::size_t e = 0;
    const int lastWord = count / 64;
    for (int w = 0; w <= lastWord; ++w) {
      for (std::uint64_t bits = inUse_[w] & ~except[w]; bits != 0; bits &= bits - 1) {
        const int i = w * 64 + std::countr_zero(bits);
        if (i > count) break;
        for (; e < extra.size() && extra[e] < i; ++e) f(extra[e]);
        f(i);
      }
    }
    for (; e < extra.size(); ++e) f(extra[e]);
  }

  void markFree(int i) { inUse_[i / 64] &= ~(std::uint64_t{1} << (i % 64)); }

  // Mines lie still and matter only when a robot comes near: the projectile phase files
  // them by cell, and when nothing is drawn it updates only those in cells near a robot.
  // A record is filed only while it is a mine.
  struct MineFile {
    std::array<std::uint64_t, kProjectileCapacity / 64 + 1> filed{};
    std::vector<std::int32_t> cellHead;          // by cell, 0 none
    std::vector<std::int32_t> next, prev, cell;  // by record index
    std::vector<std::int32_t> near;              // the walk's mines near a robot
    int count = 0;
    bool has(int i) const { return (filed[i / 64] >> (i % 64)) & 1u; }
  };
  MineFile& mines() { return mines_; }
  void fileMine(int i, int c) {
    MineFile& m = mines_;
    if (m.next.size() <= static_cast<std::size_t>(i)) {
      for (auto* v : {&m.next, &m.prev, &m.cell}) v->resize(static_cast<std::size_t>(count) + 1);
    }
    const int head = m.cellHead[c];
    m.filed[i / 64] |= std::uint64_t{1} << (i % 64);
    m.cell[i] = c;
    m.prev[i] = 0;
    m.next[i] = head;
    if (head != 0) m.prev[head] = i;
    m.cellHead[c] = i;
    ++m.count;
  }
  void unfileMine(int i) {
    MineFile& m = mines_;
    const int n = m.next[i], p = m.prev[i];
    if (p != 0)
      m.next[p] = n;
    else
      m.cellHead[m.cell[i]] = n;
    if (n != 0) m.prev[n] = p;
    m.filed[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    --m.count;
  }

  // Where the radar can see something: the truncated positions of the live records other
  // than lasers, packed together. Robots read the radar many times per chronon while
  // records only fly in the projectile phase, so the positions are gathered once per
  // chronon, at the first read after that phase, and launches add theirs as they happen.
  // The view is also filed by cell, so that a read looks only at cells its beam crosses.
  struct RadarView {
    static constexpr int kCellSize = 16;
    static constexpr int kOrigin = -32;
    static constexpr int kColumns = 24;                  // [-32, 352) on both axes
    static constexpr int kBeyond = kColumns * kColumns;  // one list for positions off the grid
    struct Entry {
      std::int32_t x, y;
      std::int32_t next;  // the next entry of its cell, -1 none
    };
    int size = 0;
    std::vector<Entry> entries;                  // room for every record up to `count`
    std::array<std::int32_t, kBeyond + 1> head;  // by cell: its first entry, -1 none
    // The column (or row) of a coordinate, or -1 off the grid.
    static int column(std::int32_t v) {
      const auto c = static_cast<std::uint64_t>(std::int64_t{v} - kOrigin);
      return c < std::uint64_t{kColumns} * kCellSize ? static_cast<int>(c / kCellSize) : -1;
    }
    // The same for a coordinate known to lie on the grid.
    static int columnOnGrid(std::int32_t v) { return static_cast<int>(static_cast<unsigned>(v - kOrigin) / kCellSize); }
    static int cell(int column, int row) { return row * kColumns + column; }
  };

  // Adds entries to the view. The arrays and the count are held here, where the compiler
  // can keep them in registers: stores to the entries might otherwise change them.
  class RadarViewWriter {
   public:
    RadarViewWriter() = default;
    explicit RadarViewWriter(RadarView& v) : entries_(v.entries.data()), head_(v.head.data()), size_(v.size) {}
    // p, if the radar can see it.
    void offer(const Projectile& p) {
      if (p.kind >= kFreeRecord) return;
      const auto x = static_cast<std::int32_t>(p.x), y = static_cast<std::int32_t>(p.y);
      const int col = RadarView::column(x), row = RadarView::column(y);
      add(x, y, (col | row) < 0 ? RadarView::kBeyond : RadarView::cell(col, row));
    }
    // A seen record at truncated position (x, y), which lies in `cell`.
    void add(std::int32_t x, std::int32_t y, int cell) {
      entries_[size_] = {x, y, head_[cell]};
      head_[cell] = size_;
      ++size_;
    }
    int size() const { return size_; }

   private:
    RadarView::Entry* entries_ = nullptr;
    std::int32_t* head_ = nullptr;
    int size_ = 0;
  };

  const RadarView& radarView() {
    radarRead_ = true;
    if (!radarViewValid_) {
      RadarViewWriter view = emptyRadarView();
      forEachInUse([&](int i) { view.offer((*this)[i]); });
      radarView_.size = view.size();
      radarViewValid_ = true;
    }
    return radarView_;
  }
  // Records move or change: the view is gathered again when next needed.
  void recordsChanged() { radarViewValid_ = false; }
  // The projectile phase may gather the view as it walks the table, when a robot read the
  // radar since the last phase: it starts the view, offers each record it has updated, and
  // keeps the view only if it offered every live record and changed none it had offered.
  bool radarReadSinceWalk() const { return radarRead_; }
  RadarViewWriter startRadarView() {
    radarRead_ = false;
    return emptyRadarView();
  }
  void finishRadarView(const RadarViewWriter& view, bool keep) {
    radarView_.size = view.size();
    radarViewValid_ = keep;
  }
  // A launch has filled in its record.
  void launched(const Projectile& p) {
    if (!radarViewValid_) return;
    RadarViewWriter view(radarView_);
    view.offer(p);
    radarView_.size = view.size();
  }

  // Room the projectile phase keeps between chronons for its index of the records a drone
  // can intercept, so that the phase allocates only when the table grows.
  struct InterceptionScratch {
    std::vector<std::int32_t> cellHead;                // first record of each cell, 0 none
    std::vector<std::int32_t> next, prev, cell, walk;  // by record index
    std::int32_t walks = 0;                            // the walk that filled an entry
  };
  InterceptionScratch& interceptionScratch() { return interception_; }

  // The highest index up to `count` not marked in use (those records are free), or 0.
  int highestUnmarked() const {
    for (int w = count / 64; w >= 0; --w) {
      std::uint64_t free = ~inUse_[w];
      const int top = w == count / 64 ? count % 64 : 63;
      if (top < 63) free &= (std::uint64_t{2} << top) - 1;
      if (w == 0) free &= ~std::uint64_t{1};  // index 0 is never used
      if (free != 0) return w * 64 + 63 - std::countl_zero(free);
    }
    return 0;
  }

 private:
  void markInUse(int i) { inUse_[i / 64] |= std::uint64_t{1} << (i % 64); }
  RadarViewWriter emptyRadarView() {
    static_assert(sizeof(RadarView::head) == sizeof(std::int32_t) * (RadarView::kBeyond + 1));
    std::memset(radarView_.head.data(), 0xff, sizeof(radarView_.head));  // every cell -1: empty
    radarView_.size = 0;
    return RadarViewWriter(radarView_);
  }

  // Records live in zeroed blocks made as the table first grows into them: a launch keeps
  // the fields its record held before, so records start zeroed, and clearing the whole
  // table at set-up would cost a short battle more than fighting it. Records never move.
  static constexpr unsigned kBlockRecords = 1024;
  static_assert(kBlockRecords % 64 == 0, "a word of marks never spans two blocks");
  static unsigned blockOf(int i) { return static_cast<unsigned>(i) / kBlockRecords; }
  static unsigned offsetOf(int i) { return static_cast<unsigned>(i) % kBlockRecords; }
  std::array<std::unique_ptr<Projectile[]>, kProjectileCapacity / kBlockRecords + 1> blocks_ = {
      std::make_unique<Projectile[]>(kBlockRecords)};
  std::array<std::uint64_t, kProjectileCapacity / 64 + 1> inUse_{};
  RadarView radarView_{0, std::vector<RadarView::Entry>(kBlockRecords), {}};
  bool radarViewValid_ = false;
  bool radarRead_ = false;
  InterceptionScratch interception_;
  MineFile mines_;
};

}  // namespace brakmor::vm
