#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <cctype>
#include <sstream>
#include <unordered_map>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace eng {

using nlohmann::json;

namespace {

std::string TypeWord(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "a list";
  return "an object";
}

// A reference that has been read but not yet looked up. The field pointer leads into the type's
// entry in TypeRegistry, so that type must not be registered again while a load is running.
struct PendingRef {
  Behaviour* owner;
  const FieldDesc* field;
  GameObject* holder;
  std::string path;
  std::string where;  // "file: /json/path", since references resolve once every file is read
};

class Loader {
 public:
  Loader(Scene& s, std::string fileName) : scene(s), file(std::move(fileName)) {}

  // Keeps only the first message, and returns false so that a caller can record and leave in one
  // statement. For the file level.json and the place /objects/0/name the text begins "level.json:
  // /objects/0/name: ". An empty place means the document itself and prints as "/".
  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = file + ": " + (where.empty() ? "/" : where) + ": " + what;
    return false;
  }

  // A fault found after every file is read: `where` already names its file.
  bool FailAt(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }

  // Narrows to float only after ReadNumber has accepted the value, so out keeps its old content on
  // failure.
  bool Num(const json& j, const std::string& where, float& out, const Range& r = {}) {
    double v;
    std::string e;
    if (!ReadNumber(j, r, v, e)) return Fail(where, e);
    out = static_cast<float>(v);
    return true;
  }

  bool Int(const json& j, const std::string& where, int& out, const Range& r) {
    std::string e;
    return ReadInteger(j, r, out, e) || Fail(where, e);
  }

  // maxN may be at most 3, the size of the buffer below. Elements that are not given keep their
  // defaults: [3, 4] with a defZ of 1 gives (3, 4, 1). out is written only once each element has
  // passed, so a bad list changes nothing.
  bool Vec(const json& j, const std::string& where, Vec3& out, int minN, int maxN, float defZ, const Range& r = {}) {
    if (!j.is_array() || static_cast<int>(j.size()) < minN || static_cast<int>(j.size()) > maxN)
      return Fail(where, "expected a list of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) +
                             " numbers, got " + TypeWord(j));
    float v[3] = {0, 0, defZ};
    for (size_t i = 0; i < j.size(); ++i)
      if (!Num(j[i], where + "/" + std::to_string(i), v[i], r)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }

  bool ColorValue(const json& j, const std::string& where, Color& out, const Range& r = kUnitRange) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (!s.empty() && s[0] == '#') s = s.substr(1);
      if ((s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
        return true;
      }
      return Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + j.get<std::string>() + "\"");
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return Fail(where, "expected a colour [r, g, b(, a)] or \"#RRGGBB\"");
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i)
      if (!Num(j[i], where + "/" + std::to_string(i), v[i], r)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }

  bool Field(Behaviour* b, GameObject* holder, const FieldDesc& f, const json& j, const std::string& where) {
    // access yields the member's address without its type, so f.kind must match the real type of
    // the member exactly; the casts below rely on it and nothing checks it at run time.
    void* p = f.access(b);
    switch (f.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) return Fail(where, "expected true or false, got " + TypeWord(j));
        *static_cast<bool*>(p) = j.get<bool>();
        return true;
      case FieldKind::Int: return Int(j, where, *static_cast<int*>(p), f.range);
      case FieldKind::Float: return Num(j, where, *static_cast<float*>(p), f.range);
      case FieldKind::String:
        if (!j.is_string()) return Fail(where, "expected a string, got " + TypeWord(j));
        *static_cast<std::string*>(p) = j.get<std::string>();
        return true;
      case FieldKind::Vec2: {
        // Read through a Vec3 with exactly two elements, so that Vec2 fields share the checks and
        // messages of Vec.
        Vec3 v;
        if (!Vec(j, where, v, 2, 2, 0, f.range)) return false;
        *static_cast<eng::Vec2*>(p) = v.xy();
        return true;
      }
      case FieldKind::Vec3: return Vec(j, where, *static_cast<eng::Vec3*>(p), 2, 3, 0, f.range);
      case FieldKind::Color: return ColorValue(j, where, *static_cast<eng::Color*>(p), f.range);
      case FieldKind::Enum: {
        if (!j.is_string()) return Fail(where, "expected one of " + Join(f.enumNames) + ", got " + TypeWord(j));
        // An enum is stored as the position of its name in enumNames: with the names "Left" and
        // "Right", "Right" stores 1. The order of the table must therefore follow the enum's
        // values, and the match is case-sensitive.
        for (size_t i = 0; i < f.enumNames.size(); ++i)
          if (f.enumNames[i] == j.get<std::string>()) {
            *static_cast<int*>(p) = static_cast<int>(i);
            return true;
          }
        return Fail(where, "expected one of " + Join(f.enumNames) + ", got \"" + j.get<std::string>() + "\"");
      }
      case FieldKind::IntList:
      case FieldKind::FloatList:
      case FieldKind::StringList:
      case FieldKind::Vec3List:
      case FieldKind::ColorList: return List(f, p, j, where);
      case FieldKind::ObjectRef:
      case FieldKind::BehaviourRef:
        // null queues nothing, so the reference stays as the new behaviour had it.
        if (j.is_null()) return true;
        if (!j.is_string()) return Fail(where, "expected a path to an object, got " + TypeWord(j));
        refs.push_back({b, &f, holder, j.get<std::string>(), file + ": " + where});
        return true;
      case FieldKind::ObjectRefList:
      case FieldKind::BehaviourRefList:
        if (!j.is_array()) return Fail(where, "expected a list of paths, got " + TypeWord(j));
        // Each path is queued on its own with its index in the place, so a missing object is
        // reported by its element. ResolveRefs works through the queue in the same order. Unlike a
        // single reference, an element may not be null.
        for (size_t i = 0; i < j.size(); ++i) {
          if (!j[i].is_string()) return Fail(where + "/" + std::to_string(i), "expected a path to an object, got " + TypeWord(j[i]));
          refs.push_back({b, &f, holder, j[i].get<std::string>(), file + ": " + where + "/" + std::to_string(i)});
        }
        return true;
      case FieldKind::Custom: {
        std::string e;
        // The field's own parser does the whole job; an empty message from it still produces a
        // readable error.
        if (!f.parse(j, p, e)) return Fail(where, e.empty() ? "malformed value" : e);
        return true;
      }
    }
    return Fail(where, "unsupported field");
  }

  bool List(const FieldDesc& f, void* p, const json& j, const std::string& where) {
    if (!j.is_array()) return Fail(where, "expected a list, got " + TypeWord(j));
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string w = where + "/" + std::to_string(i);
      const json& e = j[i];
      switch (f.kind) {
        case FieldKind::IntList: {
          int n;
          if (!Int(e, w, n, f.range)) return false;
          static_cast<std::vector<int>*>(p)->push_back(n);
          break;
        }
        case FieldKind::FloatList: {
          float v = 0;
          if (!Num(e, w, v, f.range)) return false;
          static_cast<std::vector<float>*>(p)->push_back(v);
          break;
        }
        case FieldKind::StringList:
          if (!e.is_string()) return Fail(w, "expected a string, got " + TypeWord(e));
          static_cast<std::vector<std::string>*>(p)->push_back(e.get<std::string>());
          break;
        case FieldKind::Vec3List: {
          Vec3 v;
          if (!Vec(e, w, v, 2, 3, 0, f.range)) return false;
          static_cast<std::vector<Vec3>*>(p)->push_back(v);
          break;
        }
        case FieldKind::ColorList: {
          Color c;
          if (!ColorValue(e, w, c, f.range)) return false;
          static_cast<std::vector<Color>*>(p)->push_back(c);
          break;
        }
        default: break;
      }
    }
    // A list replaces the default rather than adding to it.
    return true;
  }

  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    // The inner parentheses build a std::string first; without them two character pointers would
    // be added, which does not compile.
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + ("\"" + v[i] + "\"");
    return s;
  }

  GameObject* Object(const json& j, GameObject* parent, const std::string& where) {
    if (!j.is_object()) {
      Fail(where, "expected an object, got " + TypeWord(j));
      return nullptr;
    }
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "behaviours", "children", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (auto* k : known) ok = ok || it.key() == k;
      if (it.key() == "parent") {
        // Only a file's top objects may name a parent: it lets one file hang a panel under
        // an object another file makes.
        if (parent) return Fail(where + "/parent", "only a top object may name its parent; nest it instead"), nullptr;
        if (!it.value().is_string() || it.value().get<std::string>().empty() || it.value().get<std::string>()[0] != '/')
          return Fail(where + "/parent", "expected the absolute path of an object, such as \"/UI Root\""), nullptr;
        ok = true;
      }
      if (!ok) {
        Fail(where + "/" + it.key(), "unknown key; expected one of name, tag, layer, active, position, rotation, scale, behaviours, children");
        return nullptr;
      }
    }
    if (!j.contains("name") || !j["name"].is_string()) {
      Fail(where + "/name", "expected the object's name as a string");
      return nullptr;
    }
    GameObject* g = scene.CreateObject(j["name"].get<std::string>(), parent);
    madeIn[g] = file;
    if (!parent) created.push_back(g);
    if (j.contains("parent")) reparents.push_back({g, j["parent"].get<std::string>(), file + ": " + where + "/parent"});
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return Fail(where + "/tag", "expected a string"), nullptr;
      g->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      const json& l = j["layer"];
      if (l.is_string())
        g->SetLayer(Layers::IndexOf(l.get<std::string>()));
      else if (l.is_number()) {
        int n;
        if (!Int(l, where + "/layer", n, {0, 1000})) return nullptr;
        g->SetLayer(n);
      } else
        return Fail(where + "/layer", "expected a layer name or number"), nullptr;
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return Fail(where + "/active", "expected true or false"), nullptr;
      g->SetActiveSilently(j["active"].get<bool>());
    }
    if (j.contains("position")) {
      Vec3 v;
      if (!Vec(j["position"], where + "/position", v, 2, 3, 0, kPositionRange)) return nullptr;
      g->SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
      float r;
      if (!Num(j["rotation"], where + "/rotation", r, kAngleRange)) return nullptr;
      g->SetLocalRotation(r);
    }
    if (j.contains("scale")) {
      const json& s = j["scale"];
      if (s.is_number()) {
        float k;
        if (!Num(s, where + "/scale", k, kScaleRange)) return nullptr;
        g->SetLocalScale({k, k, 1});
      } else {
        Vec3 v;
        if (!Vec(s, where + "/scale", v, 2, 3, 1, kScaleRange)) return nullptr;
        g->SetLocalScale(v);
      }
    }
    if (j.contains("behaviours")) {
      const json& bs = j["behaviours"];
      if (!bs.is_array()) return Fail(where + "/behaviours", "expected a list of behaviours"), nullptr;
      for (size_t i = 0; i < bs.size(); ++i)
        if (!BehaviourSpec(bs[i], g, where + "/behaviours/" + std::to_string(i))) return nullptr;
    }
    if (j.contains("children")) {
      const json& cs = j["children"];
      if (!cs.is_array()) return Fail(where + "/children", "expected a list of objects"), nullptr;
      for (size_t i = 0; i < cs.size(); ++i)
        if (!Object(cs[i], g, where + "/children/" + std::to_string(i))) return nullptr;
    }
    return g;
  }

  bool BehaviourSpec(const json& j, GameObject* g, const std::string& where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      return Fail(where + "/type", "expected a behaviour with a \"type\" name");
    const std::string type = j["type"].get<std::string>();
    const TypeRegistry::Entry* entry = TypeRegistry::Find(type);
    if (!entry) return Fail(where + "/type", "unknown behaviour type \"" + type + "\"");
    // The lookup above has already shown that the name is known. The behaviour belongs to g from
    // here on, so a fault in one of its fields needs no cleanup of its own.
    Behaviour* b = TypeRegistry::Create(type, g);
    // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order and not
    // as written in the file. No field may depend on another having been set first.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "comment") continue;
      const std::string w = where + "/" + key;
      if (key == "enabled") {
        if (!it->is_boolean()) return Fail(w, "expected true or false");
        b->SetEnabledSilently(it->get<bool>());
        continue;
      }
      const FieldDesc* f = entry->fields.Find(key);
      if (!f) {
        std::string names;
        for (auto& fd : entry->fields.fields()) names += (names.empty() ? "" : ", ") + fd.name;
        return Fail(w, "unknown field of " + type + (names.empty() ? " (it has no authored fields)" : "; expected one of " + names));
      }
      if (!Field(b, g, *f, *it, w)) return false;
    }
    return true;
  }

  // For a path that names nothing: the file that has a name close to the missing one where
  // it was looked for (renamed there, most likely), else the files whose objects are there.
  std::string WhereItWent(GameObject* holder, const std::string& path) {
    std::vector<GameObject*> level;
    GameObject* cur = nullptr;
    if (!path.empty() && path[0] == '/') level = scene.roots();
    else cur = holder;
    std::stringstream ss(path);
    std::string part, missing;
    while (std::getline(ss, part, '/')) {
      if (part.empty() || part == ".") continue;
      if (cur) level.assign(cur->children().begin(), cur->children().end());
      if (part == "..") {
        cur = cur ? cur->parent() : nullptr;
        continue;
      }
      GameObject* next = nullptr;
      for (GameObject* g : level)
        if (g->name() == part) next = g;
      if (!next) {
        missing = part;
        break;
      }
      cur = next;
      level.clear();
    }
    if (missing.empty()) return {};
    auto distance = [](const std::string& a, const std::string& b) {
      std::vector<size_t> row(b.size() + 1);
      for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
      for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
          const size_t up = row[j];
          row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                             diag + (std::tolower(static_cast<unsigned char>(a[i - 1])) !=
                                     std::tolower(static_cast<unsigned char>(b[j - 1])))});
          diag = up;
        }
      }
      return row[b.size()];
    };
    GameObject* nearest = nullptr;
    size_t best = std::max<size_t>(2, missing.size() / 3) + 1;
    std::vector<std::string> files;
    auto lower = [](std::string t) {
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    for (GameObject* g : level) {
      // A name grown or cut from the missing one ("ScoreText" to "ScoreTextBig") counts as near.
      const std::string a = lower(g->name()), b = lower(missing);
      const size_t d = a.find(b) != std::string::npos || b.find(a) != std::string::npos ? 1 : distance(g->name(), missing);
      if (d < best) best = d, nearest = g;
      auto it = madeIn.find(g);
      if (it != madeIn.end() && std::find(files.begin(), files.end(), it->second) == files.end()) files.push_back(it->second);
    }
    if (nearest) {
      auto it = madeIn.find(nearest);
      return " (nothing there is named \"" + missing + "\"; the nearest name is \"" + nearest->name() + "\"" +
             (it != madeIn.end() ? ", in " + it->second : std::string()) + ")";
    }
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
    return " (nothing there is named \"" + missing + "\"" +
           (list.empty() ? std::string(")") : "; the objects there come from " + list + ")");
  }

  // Follows a path and returns nullptr as soon as a step leads nowhere. "../Door/Handle" goes to
  // the holder's parent, then to its child Door, then to Handle. Empty parts are skipped, so
  // "a//b" equals "a/b". An empty path finds nothing, which ResolveRefs reports as a fault.
  GameObject* Resolve(GameObject* holder, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path[0] == '/') return scene.Find(path);
    // Relative: "." is the holder, ".." its parent, names go down.
    GameObject* cur = holder;
    std::stringstream ss(path);
    std::string part;
    while (cur && std::getline(ss, part, '/')) {
      if (part.empty() || part == ".") continue;
      cur = part == ".." ? cur->parent() : cur->FindChild(part);
    }
    return cur;
  }

  // Hangs the objects that named a parent under it, once every file is read, so the
  // parent may come from a file read later. Their paths are final before refs resolve.
  bool Reparent() {
    // Handled in the order of reading, so each lookup sees the tree as the earlier entries have
    // left it.
    for (auto& r : reparents) {
      GameObject* target = Resolve(nullptr, r.path);
      if (!target) {
        if (error.empty()) error = r.where + ": no object at \"" + r.path + "\"";
        return false;
      }
      // Walks from the new parent up to its root. If /A asks to hang under /A/B, the walk goes B,
      // A and meets the object itself; attaching it would close a loop and walks up the parents
      // would never end.
      for (GameObject* p = target; p; p = p->parent())
        if (p == r.object) {
          if (error.empty()) error = r.where + ": an object cannot hang under itself";
          return false;
        }
      r.object->SetParent(target, false);
      // An object must be in just one of the two lists, or Finish would pass it to EndLoad twice.
      created.erase(std::remove(created.begin(), created.end(), r.object), created.end());
      hung.push_back(r.object);
    }
    return true;
  }

  bool ResolveRefs() {
    for (auto& r : refs) {
      GameObject* target = Resolve(r.holder, r.path);
      if (!target) return FailAt(r.where, "no object at \"" + r.path + "\"" + WhereItWent(r.holder, r.path));
      void* p = r.field->access(r.owner);
      if (r.field->kind == FieldKind::ObjectRef) {
        *static_cast<Ref<GameObject>*>(p) = Ref<GameObject>(target);
      } else if (r.field->kind == FieldKind::ObjectRefList) {
        static_cast<std::vector<Ref<GameObject>>*>(p)->emplace_back(target);
      } else {
        Behaviour* found = nullptr;
        for (auto& b : target->behaviours())
          if (r.field->accepts(b.get())) {
            found = b.get();
            break;
          }
        if (!found) return FailAt(r.where, "the object at \"" + r.path + "\" has no " + r.field->refTypeName);
        r.field->assignRef(p, found);
      }
    }
    return true;
  }

  Scene& scene;
  std::string file;
  std::string error;
  std::vector<PendingRef> refs;
  std::unordered_map<const GameObject*, std::string> madeIn;  // the file each object came from
  struct PendingParent {
    GameObject* object;
    std::string path;
    std::string where;
  };
  std::vector<PendingParent> reparents;
  // Top objects this load made and has not hung under another, templates included. Finish destroys
  // them after a fault.
  std::vector<GameObject*> created;
  // Top objects hung under another object by "parent": they may hang under an object of
  // an earlier load, so neither undoing nor waking this load may reach them through `created`.
  std::vector<GameObject*> hung;
  // These are also in created or hung, so a failed load destroys them like the rest.
  std::vector<GameObject*> templates;
};

}  // namespace

bool SceneLoader::ReadJsonFile(const std::string& path, json& out, std::string& error) {
  // Binary mode keeps the bytes as they are on disk, without translation of line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  try {
    out = json::parse(text);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    error = path + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": malformed JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

// Reads one document into L, its includes first. baseDir is the folder of this document and depth
// counts the includes above it, 0 for the document first loaded.
static bool LoadInto(Loader& L, const json& doc, const std::string& baseDir, int depth) {
  if (!doc.is_object()) return L.Fail("", "expected a scene object with \"objects\" and \"templates\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "templates" && it.key() != "include" && it.key() != "comment")
      return L.Fail("/" + it.key(), "unknown key; expected objects, templates or include");
  if (doc.contains("include")) {
    const json& inc = doc["include"];
    if (!inc.is_array()) return L.Fail("/include", "expected a list of file names");
    // This also ends a file that includes itself: the copies at depths 0 to 8 each read another,
    // and the one at depth 9 is refused. Since includes come before objects, no copy has created
    // anything by then.
    if (depth > 8) return L.Fail("/include", "includes nest too deeply");
    for (size_t i = 0; i < inc.size(); ++i) {
      if (!inc[i].is_string()) return L.Fail("/include/" + std::to_string(i), "expected a file name");
      // Relative names start from the folder of the including file, not from the working
      // directory; an absolute name replaces baseDir entirely.
      const std::string path = (std::filesystem::path(baseDir) / inc[i].get<std::string>()).string();
      json sub;
      std::string err;
      if (!SceneLoader::ReadJsonFile(path, sub, err)) return L.Fail("/include/" + std::to_string(i), err);
      // Messages and queued references take their file name from L.file, so it has to name the
      // included file during the call and this one again afterwards. After a failure it need not
      // be restored, as the error text is already built.
      const std::string savedFile = L.file;
      L.file = path;
      const bool ok = LoadInto(L, sub, std::filesystem::path(path).parent_path().string(), depth + 1);
      if (!ok) return false;
      L.file = savedFile;
    }
  }
  // Templates are read before objects whatever the order in the file.
  for (const char* section : {"templates", "objects"}) {
    if (!doc.contains(section)) continue;
    const json& list = doc[section];
    if (!list.is_array()) return L.Fail(std::string("/") + section, "expected a list of objects");
    for (size_t i = 0; i < list.size(); ++i) {
      GameObject* g = L.Object(list[i], nullptr, std::string("/") + section + "/" + std::to_string(i));
      if (!g) return false;
      if (std::string(section) == "templates") L.templates.push_back(g);
    }
  }
  return true;
}

static bool Finish(Scene& scene, Loader& L, bool ok, std::string& error) {
  // The order matters: hanging an object changes its path, and references are looked up by the
  // final paths. The short circuit keeps either step from running on a load that has already
  // failed.
  ok = ok && L.Reparent() && L.ResolveRefs();
  if (!ok) {
    error = L.error;
    // BeginLoad is matched by one EndLoad on both paths; here it gets no roots, as nothing of a
    // failed load is to be woken.
    scene.EndLoad({});
    // References, since destroying one object may take others of the list with it.
    std::vector<Ref<GameObject>> made(L.hung.begin(), L.hung.end());
    made.insert(made.end(), L.created.begin(), L.created.end());
    for (auto& g : made)
      if (g) scene.DestroyImmediate(g.get());
    return false;
  }
  for (auto* t : L.templates) scene.MarkTemplate(t);
  std::vector<GameObject*> roots;
  // Templates found in created are left out, since the roots given to EndLoad are the objects to
  // wake.
  for (auto* g : L.created)
    if (std::find(L.templates.begin(), L.templates.end(), g) == L.templates.end()) roots.push_back(g);
  // Last, so an object hung inside this load wakes where its new parent's walk finds it;
  // one hung under an older object wakes through this entry.
  roots.insert(roots.end(), L.hung.begin(), L.hung.end());
  scene.EndLoad(roots);
  return true;
}

bool SceneLoader::LoadJson(Scene& scene, const json& doc, const std::string& fileLabel, std::string& error) {
  Loader L(scene, fileLabel);
  scene.BeginLoad();
  // Includes are found relative to the folder part of fileLabel, so a label without a folder makes
  // them relative to the working directory.
  const bool ok = LoadInto(L, doc, std::filesystem::path(fileLabel).parent_path().string(), 0);
  return Finish(scene, L, ok, error);
}

bool SceneLoader::LoadFile(Scene& scene, const std::string& path, std::string& error) {
  json doc;
  // The scene is not touched until the file has been read and parsed.
  if (!ReadJsonFile(path, doc, error)) return false;
  return LoadJson(scene, doc, path, error);
}

static std::vector<std::string>& LayerNames() {
  // "Default" holds index 0, so the first new name gets 1.
  static std::vector<std::string> names{"Default"};
  return names;
}

// Looking up an unknown name adds it, so this never fails. Names are only appended, so an index
// stays valid for the rest of the program.
int Layers::IndexOf(const std::string& name) {
  auto& names = LayerNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.push_back(name);
  return static_cast<int>(names.size() - 1);
}

std::string Layers::NameOf(int index) {
  auto& names = LayerNames();
  // An index without a name, such as a number given directly in a scene file, comes back as its
  // digits: 7 gives "7".
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::to_string(index);
}

}  // namespace eng
