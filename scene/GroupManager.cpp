/*
 * Keeps the scene's grouping as a forest in one pool of entries. Each object owns a leaf entry; a
 * group is an inner entry whose members are chained by firstChild and nextSibling, and each member
 * points back through parent. Free entries are chained by nextFree from freeHead, with used
 * counting the taken ones. Edits that change groups run between BeginUndo and CommitUndo, which
 * hand a snapshot to the undo manager. Object pointers are never stored: after a load or an undo
 * restore they are attached again from the octree's objects, and the inUse flags are derived from
 * the free list.
 */
#include "scene/GroupManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/GlobalOrder.h"
#include "platform/sys/Assert.h"
#include "scene/BaseObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"

GLOBAL_ORDER(kGroupManagerOrder) constinit GroupManager theGroupManager;
// Numbers group names; AllocNode (except when it hands out the last free entry), TakeFree and
// CreateGroup each raise it.
int GroupManager::groupCounter = 0;

namespace {

// The largest pool whose entries an object record can still name (16-bit entries).
constexpr int kMaxCapacity = 65535;
// Bytes of a stored entry with an empty name.
constexpr size_t kMinEntrySize = 25;

// -1 stands for "no link", so with capacity 4 the accepted links are -1 to 3.
bool InRange(int link, int capacity) { return link >= -1 && link < capacity; }

// Whether the links of a table form a forest: every link in range, every child list made of
// entries that name the list's owner as parent and that appear in no other list, every
// entry with a parent found in that parent's list, and no parent chain that loops.
bool LinksFormForest(const GroupNode* nodes, int capacity) {
  std::vector<char> listed(capacity, 0);
  // Entries that have a parent are counted up, and each entry found in a matching child list is
  // counted down. A remainder means some child is missing from its parent's list.
  int children = 0;
  for (int i = 0; i < capacity; ++i) {
    const GroupNode& n = nodes[i];
    if (!InRange(n.nextFree, capacity) || !InRange(n.parent, capacity) || !InRange(n.nextSibling, capacity) ||
        !InRange(n.firstChild, capacity))
      return false;
    if (n.parent >= 0) ++children;
  }
  for (int i = 0; i < capacity; ++i) {
    // A child list that cycles meets an entry already marked in listed and is refused, so this
    // walk always ends.
    for (int c = nodes[i].firstChild; c >= 0; c = nodes[c].nextSibling) {
      if (listed[c] || nodes[c].parent != i) return false;
      listed[c] = 1;
      --children;
    }
  }
  if (children != 0) return false;
  for (int i = 0; i < capacity; ++i) {
    // A chain without a loop has at most capacity - 1 links, so any more steps than capacity means
    // a cycle.
    int steps = 0;
    for (int p = nodes[i].parent; p >= 0; p = nodes[p].parent)
      if (++steps > capacity) return false;
  }
  return true;
}

}  // namespace

GroupManager::~GroupManager() {
  delete[] nodes;
  // Objects destroyed later at exit find an empty table.
  nodes = nullptr;
  capacity = used = 0;
}

// The pool given is owned from here on; used and freeHead are left to the caller.
void GroupManager::Replace(GroupNode* pool, int newCapacity) {
  delete[] nodes;
  nodes = pool;
  capacity = newCapacity;
}

void GroupManager::InitPool() {
  GroupNode* pool = new GroupNode[kPoolStep];
  // The new entries are chained in ascending order and the last one ends the list.
  for (int i = 0; i < kPoolStep; ++i) pool[i].nextFree = i + 1 < kPoolStep ? i + 1 : -1;
  Replace(pool, kPoolStep);
  used = 0;
  freeHead = 0;
}

void GroupManager::Reset() {
  Replace(nullptr, 0);
  used = 0;
  freeHead = 0;
  visitStamp = 0;
  markStamp = 0;
}

void GroupManager::Grow() {
  const int oldCapacity = capacity;
  GroupNode* pool = new GroupNode[oldCapacity + kPoolStep];
  // Existing links stay valid because entries keep their indices; the new entries form a chain of
  // their own, which the caller attaches to the free list.
  std::copy(nodes, nodes + oldCapacity, pool);
  for (int i = oldCapacity; i < oldCapacity + kPoolStep; ++i)
    pool[i].nextFree = i + 1 < oldCapacity + kPoolStep ? i + 1 : -1;
  Replace(pool, oldCapacity + kPoolStep);
}

// The name, nextFree and inUse are left as they are.
void GroupManager::ClearEntry(int entry) {
  GroupNode& n = nodes[entry];
  n.object = nullptr;
  n.parent = n.nextSibling = n.firstChild = -1;
  n.visitStamp = n.markStamp = 0;
}

int GroupManager::AllocNode() {
  if (!nodes) InitPool();
  if (!IsValidIndex(freeHead)) {
    // No free entry at all (a damaged table): new entries head the list.
    const int oldCapacity = capacity;
    Grow();
    freeHead = oldCapacity;
  }
  const int head = freeHead;
  // For example, with capacity 8, used 7 and entry 7 the only free entry, the pool grows, entry 7
  // links to 8, freeHead becomes 8, and entry 7 is returned.
  if (nodes[head].nextFree == -1) {
    // The last free entry: the pool grows behind it and the entry is handed out.
    SYS_ASSERT(used == capacity - 1);
    const int oldCapacity = capacity;
    Grow();
    // The entry keeps the link to the new entries it had while free; the file stores it.
    nodes[head].nextFree = oldCapacity;
    freeHead = oldCapacity;
  } else {
    freeHead = nodes[head].nextFree;
    ++groupCounter;
  }
  ++used;
  ClearEntry(head);
  nodes[head].inUse = true;
  return head;
}

void GroupManager::UnlinkFromParent(int entry) {
  const int p = nodes[entry].parent;
  // An entry that has no parent needs no unlinking.
  if (!IsValidIndex(p)) return;
  GroupNode& parent = nodes[p];
  if (parent.firstChild == entry) {
    if (nodes[entry].nextSibling == -1) {
      // The group's last member leaves: the group goes too.
      parent.firstChild = -1;
      // FreeNode unlinks the group from its own parent in turn, so groups emptied one inside
      // another all disappear.
      FreeNode(p);
    } else {
      parent.firstChild = nodes[entry].nextSibling;
    }
    return;
  }
  int c = parent.firstChild;
  while (IsValidIndex(c) && nodes[c].nextSibling != entry) c = nodes[c].nextSibling;
  SYS_ASSERT(IsValidIndex(c) && "GroupManager child list does not reach the entry");
  if (IsValidIndex(c)) nodes[c].nextSibling = nodes[entry].nextSibling;
}

void GroupManager::FreeNode(int entry) {
  // An entry whose object is still in the octree is kept, so a live object never loses its entry.
  if (!IsValidIndex(entry) || !nodes[entry].inUse) return;
  BaseObject* object = nodes[entry].object;
  if (object && object->IsInOctTree()) return;
  nodes[entry].inUse = false;
  // The entry is pushed onto the free list before it is unlinked, because unlinking may free its
  // parent, which then heads the list.
  nodes[entry].nextFree = freeHead;
  freeHead = entry;
  UnlinkFromParent(entry);
  ClearEntry(entry);
  --used;
}

void GroupManager::ReleaseObjectEntry(int entry, BaseObject* object) {
  // Only a leaf entry that names this very object is released; stale or mismatched calls do
  // nothing.
  if (!IsValidIndex(entry) || !nodes[entry].inUse || nodes[entry].firstChild != -1 ||
      nodes[entry].object != object)
    return;
  nodes[entry].object = nullptr;
  // While the object is still in the octree, the entry stays in use without an object;
  // FreeUnclaimedEntries can free it later.
  if (!object->IsInOctTree()) FreeNode(entry);
}

int GroupManager::AddObject(BaseObject* object) {
  const int entry = AllocNode();
  nodes[entry].object = object;
  nodes[entry].name[0] = '\0';
  return entry;
}

int GroupManager::TopEntry(int entry) const {
  // The step limit stops a damaged parent loop from hanging the search.
  for (int steps = 0; IsValidIndex(nodes[entry].parent) && steps < capacity; ++steps) entry = nodes[entry].parent;
  return entry;
}

void GroupManager::GetGroupMembers(std::list<BaseObject*>& out, int* entry) {
  if (!IsValidIndex(*entry)) return;
  SYS_ASSERT(nodes[*entry].firstChild == -1 && "GroupManager members asked of a group entry");
  // A fresh stamp marks entries visited in this walk only, so no clearing pass is needed.
  ++visitStamp;
  const int top = TopEntry(*entry);
  int e = top;
  // Each entry is entered once from above and left once, so the walk is bounded.
  for (long steps = 0; steps < 4L * capacity + 4; ++steps) {
    GroupNode& n = nodes[e];
    // The walk is depth-first: it goes down to the first unvisited child, then on to the next
    // sibling, and climbs back to the parent when a list ends. For example, with G holding A and
    // B, it visits G, then A, then B, then G again and stops, returning A and B.
    if (IsValidIndex(n.firstChild) && nodes[n.firstChild].visitStamp != visitStamp) {
      e = n.firstChild;
      continue;
    }
    n.visitStamp = visitStamp;
    if (n.object) out.push_back(n.object);
    if (e == top) break;
    e = IsValidIndex(n.nextSibling) ? n.nextSibling : n.parent;
    if (!IsValidIndex(e)) break;
  }
  *entry = top;
}

void GroupManager::CreateGroup(std::list<BaseObject*> objects) {
  if (objects.size() < 2) return;
  BeginUndo();
  const int g = AllocNode();
  // The name uses the counter before this group raises it.
  std::snprintf(nodes[g].name, GroupNode::kNameSize, "Group%d", groupCounter);
  int last = -1;
  for (BaseObject* object : objects) {
    int t = object->GetGroupEntry();
    // Objects without a usable entry are passed over.
    if (!IsValidIndex(t) || !nodes[t].inUse) continue;
    std::list<BaseObject*> members;
    GetGroupMembers(members, &t);
    // A second object from a group already attached has the new group as its top, and is skipped
    // so the group is not added twice.
    if (t == g) continue;
    for (int c = nodes[g].firstChild; c >= 0; c = nodes[c].nextSibling)
      SYS_ASSERT(c != t && "GroupManager group already holds the entry");
    (last < 0 ? nodes[g].firstChild : nodes[last].nextSibling) = t;
    nodes[t].parent = g;
    nodes[t].nextSibling = -1;
    last = t;
    SYS_ASSERT(nodes[g].parent != g);
  }
  // A group that received no member is not kept.
  if (last < 0) FreeNode(g);
  ++groupCounter;
  CommitUndo();
  Validate();
}

std::list<BaseObject*> GroupManager::Ungroup(BaseObject* object) {
  std::list<BaseObject*> result;
  if (!object) return result;
  int t = object->GetGroupEntry();
  if (!IsValidIndex(t)) {
    result.push_back(object);
    return result;
  }
  BeginUndo();
  std::list<BaseObject*> members;
  GetGroupMembers(members, &t);
  // An object outside any group has itself as top, and its member list is just the object.
  if (nodes[t].firstChild == -1) {
    CommitUndo();
    return members;
  }
  for (int c = nodes[t].firstChild; IsValidIndex(c);) {
    const int next = nodes[c].nextSibling;
    nodes[c].nextSibling = -1;
    nodes[c].parent = -1;
    // Only a member that is itself an object bakes in its transform; nested groups stay groups.
    if (nodes[c].object) nodes[c].object->BakeGroupTransform();
    int leaf = c;
    while (nodes[leaf].firstChild != -1) leaf = nodes[leaf].firstChild;
    if (nodes[leaf].object) result.push_back(nodes[leaf].object);
    c = next;
  }
  nodes[t].firstChild = -1;
  FreeNode(t);
  CommitUndo();
  return result;
}

void GroupManager::SelectGroup(int entry, bool select) {
  std::list<BaseObject*> members;
  GetGroupMembers(members, &entry);
  bool first = true;
  for (BaseObject* member : members) {
    // Only the first member is passed true.
    if (select)
      member->Select(first);
    else
      member->Deselect(first);
    first = false;
  }
}

void GroupManager::GroupName(int entry, char* buffer, bool set) {
  if (!IsValidIndex(entry)) return;
  char* name = nodes[entry].name;
  if (set) {
    // At most kNameSize - 1 bytes are copied, so the stored name always ends with a NUL.
    const size_t length = strnlen(buffer, GroupNode::kNameSize - 1);
    std::memcpy(name, buffer, length);
    name[length] = '\0';
  } else {
    // When reading, the caller's buffer must hold kNameSize bytes.
    std::memcpy(buffer, name, GroupNode::kNameSize);
  }
}

const char* GroupManager::MarkGroupName(BaseObject* object) {
  const int entry = object->GetGroupEntry();
  if (!IsValidIndex(entry)) return nullptr;
  const int top = TopEntry(entry);
  // An ungrouped object gives no name. A group that already carries the current markStamp also
  // gives none, so each group's name comes back once per stamp value.
  if (top == entry || nodes[top].markStamp == markStamp) return nullptr;
  nodes[top].markStamp = markStamp;
  return nodes[top].name;
}

void GroupManager::GetGroupCentre(Vector3* out, int entry) {
  if (!IsValidIndex(entry)) {
    *out = Vector3(0, 0, 0);
    return;
  }
  std::list<BaseObject*> members;
  GetGroupMembers(members, &entry);
  // These bounds start out beyond any real box. With no members they cancel out, giving the
  // origin; boxes spanning x 0 to 2 and x 4 to 6 give a centre x of 3.
  Vector3 max(-999999.875f, -999999.875f, -999999.875f);
  Vector3 min(999999.875f, 999999.875f, 999999.875f);
  for (BaseObject* member : members) {
    SYS_ASSERT(member->IsIndexed());
    const Vector3 a = member->GetAABB()->GetMax();
    const Vector3 b = member->GetAABB()->GetMin();
    max = Vector3(std::max(max.x, a.x), std::max(max.y, a.y), std::max(max.z, a.z));
    min = Vector3(std::min(min.x, b.x), std::min(min.y, b.y), std::min(min.z, b.z));
  }
  *out = (max + min) * 0.5f;
}

void GroupManager::SetNodeObject(int entry, BaseObject* object) {
  if (IsValidIndex(entry)) nodes[entry].object = object;
}

// The snapshot is taken before the edit, so that undo returns to this state.
void GroupManager::BeginUndo() { pendingUndo = UndoGroupInfo::Capture(); }

void GroupManager::CommitUndo() {
  if (!pendingUndo) return;
  UndoGroupInfo* snapshot = pendingUndo;
  theUndoManager.SaveState({snapshot}, false);
  // The undo manager took ownership unless it recorded nothing.
  if (!theUndoManager.Holds(snapshot)) delete snapshot;
  pendingUndo = nullptr;
}

// Each entry is six 32-bit values and a NUL-terminated name, which is where kMinEntrySize of 25
// comes from. Object pointers and inUse are not written.
void GroupManager::Save(RecordWriter& out) {
  const size_t start = out.BeginRecord(kSectionType);
  out.I32(used);
  out.I32(capacity);
  out.I32(freeHead);
  out.I32(visitStamp);
  out.I32(markStamp);
  for (int i = 0; i < capacity; ++i) {
    const GroupNode& n = nodes[i];
    out.I32(n.nextFree);
    out.I32(n.parent);
    out.I32(n.nextSibling);
    out.I32(n.firstChild);
    out.I32(n.visitStamp);
    out.I32(n.markStamp);
    out.CString(n.name);
  }
  out.EndRecord(start);
}

bool GroupManager::Load(RecordReader& in) {
  GroupTable table;
  // The section is read into a separate table first, so a damaged record leaves the current table
  // untouched.
  if (!ReadSection(in, &table)) return false;
  Install(table);
  return true;
}

bool GroupManager::ReadSection(RecordReader& in, GroupTable* table) {
  GroupTable t;
  t.used = in.I32();
  t.capacity = in.I32();
  t.freeHead = in.I32();
  t.visitStamp = in.I32();
  t.markStamp = in.I32();
  // There must be enough bytes left for the stated capacity before anything is allocated. freeHead
  // may lie one past the last entry, and AllocNode grows the pool when it meets such a head.
  if (!in.Ok() || t.capacity < 0 || t.capacity > kMaxCapacity || t.used < 0 || t.used > t.capacity ||
      in.Remaining() / kMinEntrySize < static_cast<size_t>(t.capacity) || !InRange(t.freeHead, t.capacity + 1))
    return false;
  t.nodes.resize(static_cast<size_t>(t.capacity));
  for (GroupNode& n : t.nodes) {
    n.nextFree = in.I32();
    n.parent = in.I32();
    n.nextSibling = in.I32();
    n.firstChild = in.I32();
    n.visitStamp = in.I32();
    n.markStamp = in.I32();
    in.CStringFitting(n.name, GroupNode::kNameSize);
  }
  // The record must be consumed exactly, and its links must form a forest, before it is accepted.
  if (!in.Ok() || !in.AtEnd() || !LinksFormForest(t.nodes.data(), t.capacity)) return false;
  *table = std::move(t);
  return true;
}

void GroupManager::Install(const GroupTable& table) {
  GroupNode* pool = table.capacity ? new GroupNode[table.capacity] : nullptr;
  std::copy(table.nodes.begin(), table.nodes.end(), pool);
  Replace(pool, table.capacity);
  used = table.used;
  freeHead = table.freeHead;
  visitStamp = table.visitStamp;
  markStamp = table.markStamp;
  // The object pointers come from the octree; inUse is derived from the free list, or rebuilt from
  // the links when that list is not sound.
  LinkSceneObjects();
  CheckFreeList();
}

bool GroupManager::FreeListIsSound() const {
  std::vector<char> seen(capacity, 0);
  int length = 0;
  // An entry seen twice ends the walk with false, so a looping list cannot hang it.
  for (int e = freeHead; e != -1; e = nodes[e].nextFree) {
    if (!IsValidIndex(e) || seen[e]) return false;
    const GroupNode& n = nodes[e];
    if (n.parent != -1 || n.firstChild != -1 || n.nextSibling != -1) return false;
    seen[e] = 1;
    ++length;
  }
  // Every entry not counted in used must be on the list.
  return length == capacity - used;
}

void GroupManager::CheckFreeList() {
  if (!nodes) return;
  if (FreeListIsSound()) {
    for (int i = 0; i < capacity; ++i) nodes[i].inUse = true;
    for (int e = freeHead; e != -1; e = nodes[e].nextFree) nodes[e].inUse = false;
    return;
  }
  // Entries that take part in a group, or that name an object, are kept.
  for (int i = 0; i < capacity; ++i) nodes[i].inUse = false;
  for (int i = 0; i < capacity; ++i) {
    const GroupNode& n = nodes[i];
    if (n.object || n.firstChild != -1 || n.parent != -1) nodes[i].inUse = true;
  }
  RebuildFreeList();
}

void GroupManager::RebuildFreeList() {
  freeHead = -1;
  used = capacity;
  // Walking downward leaves the list in ascending order. For example, with capacity 4 and entries
  // 0 and 2 in use, the list becomes 1 then 3, and used becomes 2.
  for (int i = capacity - 1; i >= 0; --i) {
    if (nodes[i].inUse) continue;
    nodes[i].nextFree = freeHead;
    freeHead = i;
    --used;
  }
}

void GroupManager::CopyTo(GroupTable* copy) const {
  copy->nodes.assign(nodes, nodes + capacity);
  copy->used = used;
  copy->capacity = capacity;
  copy->freeHead = freeHead;
  copy->visitStamp = visitStamp;
  copy->markStamp = markStamp;
}

void GroupManager::RestoreFrom(const GroupTable& copy) {
  // The pool never shrinks, so entries that live objects still name stay in range.
  const int newCapacity = std::max(capacity, copy.capacity);
  GroupNode* pool = newCapacity ? new GroupNode[newCapacity] : nullptr;
  std::copy(copy.nodes.begin(), copy.nodes.end(), pool);
  Replace(pool, newCapacity);
  used = copy.used;
  freeHead = copy.freeHead;
  visitStamp = copy.visitStamp;
  markStamp = copy.markStamp;
  // The copy's object pointers may name objects destroyed since: only the scene's objects
  // are named again.
  for (int i = 0; i < capacity; ++i) nodes[i].object = nullptr;
  // Entries the copy never knew are free.
  if (newCapacity > copy.capacity) RebuildFreeList();
  CheckFreeList();
  // Each scene object takes back its own entry, or gets a new one when that entry is gone or
  // taken.
  for (BaseObject* object : SceneObjects()) ClaimEntry(object);
  Validate();
}

std::vector<BaseObject*> GroupManager::SceneObjects() {
  std::vector<BaseObject*> objects;
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object))
    if (object->IsIndexed()) objects.push_back(object);
  return objects;
}

void GroupManager::LinkSceneObjects() {
  // Each object names its own entry; an entry that is out of range is ignored.
  for (BaseObject* object : SceneObjects()) SetNodeObject(object->GetGroupEntry(), object);
}

bool GroupManager::EnsureOwnEntry(BaseObject* object) {
  const int entry = object->GetGroupEntry();
  // Returns false when the object's entry is already an in-use leaf naming it, and true when the
  // object had to register again.
  if (IsValidIndex(entry) && nodes[entry].inUse && nodes[entry].firstChild == -1 && nodes[entry].object == object)
    return false;
  // The entry it had (a group, a free entry, another object's) no longer names it.
  if (IsValidIndex(entry) && nodes[entry].object == object) nodes[entry].object = nullptr;
  object->RegisterWithGroupManager();
  return true;
}

void GroupManager::RepairSceneEntries() {
  for (BaseObject* object : SceneObjects()) EnsureOwnEntry(object);
}

void GroupManager::ClaimEntry(BaseObject* object) {
  const int entry = object->GetGroupEntry();
  if (IsValidIndex(entry)) {
    // An in-use leaf that is empty or already this object's own is simply taken.
    if (nodes[entry].inUse && nodes[entry].firstChild == -1 && (!nodes[entry].object || nodes[entry].object == object)) {
      nodes[entry].object = object;
      return;
    }
    // A free entry is taken back out of the free list, so the object keeps its index.
    if (!nodes[entry].inUse && TakeFree(entry)) {
      nodes[entry].object = object;
      return;
    }
    if (nodes[entry].object == object) nodes[entry].object = nullptr;
  }
  // Any other case, such as a group entry or another object's leaf, gives the object a new entry.
  object->RegisterWithGroupManager();
}

void GroupManager::Unname(BaseObject* object) {
  const int entry = object->GetGroupEntry();
  // The entry itself stays allocated; only the pointer is dropped.
  if (IsValidIndex(entry) && nodes[entry].object == object) nodes[entry].object = nullptr;
}

// The list's last entry is left to AllocNode, which grows the pool behind it.
bool GroupManager::TakeFree(int entry) {
  if (nodes[entry].nextFree == -1) return false;
  int before = -1;
  // The walk fails when the entry cannot be reached from freeHead.
  for (int e = freeHead; e != entry; e = nodes[e].nextFree) {
    if (!IsValidIndex(e)) return false;
    before = e;
  }
  (before < 0 ? freeHead : nodes[before].nextFree) = nodes[entry].nextFree;
  ++groupCounter;
  ++used;
  ClearEntry(entry);
  nodes[entry].inUse = true;
  return true;
}

void GroupManager::FreeUnclaimedEntries() {
  for (int i = 0; i < capacity; ++i)
    if (nodes[i].inUse && !nodes[i].object && nodes[i].firstChild == -1) FreeNode(i);
}

void GroupManager::Validate() {
  for (int i = 0; i < capacity; ++i) {
    const GroupNode& n = nodes[i];
    SYS_ASSERT(!(n.object && n.firstChild != -1) && "GroupManager entry holds an object and children");
    // An unindexed object must stand alone, outside every group.
    if (n.object && !n.object->IsIndexed())
      SYS_ASSERT(n.parent == -1 && n.firstChild == -1 && n.nextSibling == -1 && "GroupManager unindexed member");
  }
}
