/*
 * Writes and reads the text of a backup manifest: a fixed title line, then "key=value" lines, with
 * tab-separated fields for companies, tables and members. `manifestText` writes the keys in a
 * fixed order. `parseManifest` accepts them in any order, skips blank lines, '#' lines and unknown
 * keys, and rejects any bad value or repeated member name. At the end it requires the format to
 * equal `Manifest::kFormat` and the table version to be present.
 */
#include "outside/backup/manifest.h"

#include <charconv>
#include <sstream>

namespace zev::backup {
namespace {

constexpr const char *kTitle = "# ZEV+: cópia de segurança de uma pasta de dados";

// Names and free texts lose what would break a line.
std::string oneLine(std::string s)
{
    // Tabs are replaced too, because a tab separates fields: a company named "A<TAB>B" is written
    // as "A B", so it still parses as two fields.
    for (char &c : s)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return s;
}

bool toNumber(std::string_view s, long long *n)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *n);
    // `end` must reach the end of the text, so "12x" is rejected; an empty text is rejected as
    // well.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool isHex64(const std::string &s)
{
    // Only lower-case hex is accepted, as `manifestText` writes it; an upper-case digest fails the
    // line.
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// "a<TAB>b<TAB>c" split in exactly `n` parts.
bool fields(const std::string &value, size_t n, std::vector<std::string> *out)
{
    out->clear();
    size_t from = 0;
    // Takes n - 1 tab-ended parts and then the rest, which must hold no tab. For example,
    // "7<TAB>Loja" with n = 2 gives {"7", "Loja"}, while "7<TAB>A<TAB>B" fails.
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t tab = value.find('\t', from);
        if (tab == std::string::npos)
            return false;
        out->push_back(value.substr(from, tab - from));
        from = tab + 1;
    }
    out->push_back(value.substr(from));
    return out->back().find('\t') == std::string::npos;
}

} // namespace

const Member *Manifest::member(const std::string &name) const
{
    for (const Member &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

std::string manifestText(const Manifest &m)
{
    std::ostringstream o;
    o << kTitle << '\n';
    o << "formato=" << m.format << '\n';
    o << "programa=" << oneLine(m.program) << '\n';
    o << "versao_tabelas=" << m.store.layoutVersion << '\n';
    o << "data=" << oneLine(m.made) << '\n';
    o << "pasta=" << oneLine(m.folder) << '\n';
    for (const Company &c : m.store.companies)
        o << "empresa=" << c.id << '\t' << oneLine(c.name) << '\n';
    for (const TableRows &t : m.store.tables)
        o << "linhas=" << oneLine(t.table) << '\t' << t.rows << '\n';
    o << "pedidos_pendentes=" << m.store.pendingOrders << '\n';
    o << "pedidos_liberados=" << m.store.releasedOrders << '\n';
    for (const Member &f : m.members)
        o << "arquivo=" << oneLine(f.name) << '\t' << f.size << '\t' << f.sha256 << '\n';
    return o.str();
}

bool parseManifest(const std::string &text, Manifest *m, std::string *why)
{
    *m = Manifest();
    // `Manifest()` defaults to `kFormat`; resetting it to 0 makes a text with no "formato" line
    // fail the final check.
    m->format = 0;
    std::istringstream in(text);
    std::string line;
    // The title must match exactly; a line ending in "\r\n" keeps the '\r' and fails.
    if (!std::getline(in, line) || line != kTitle) {
        *why = "o manifesto não é de uma cópia de segurança do ZEV+";
        return false;
    }
    std::vector<std::string> f;
    long long n = 0;
    bool versionGiven = false;
    // A repeated single-value key keeps its last value, while repeated list keys add entries.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The key ends at the first '=', so values such as names may themselves contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            *why = "linha inválida no manifesto: " + line;
            return false;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        bool ok = true;
        if (key == "formato") {
            ok = toNumber(value, &n);
            m->format = int(n);
        } else if (key == "programa") {
            m->program = value;
        } else if (key == "versao_tabelas") {
            // Accepts only 0 to 99999.
            ok = toNumber(value, &n) && n >= 0 && n < 100000;
            m->store.layoutVersion = int(n);
            versionGiven = ok;
        } else if (key == "data") {
            m->made = value;
        } else if (key == "pasta") {
            m->folder = value;
        } else if (key == "empresa") {
            ok = fields(value, 2, &f) && toNumber(f[0], &n);
            if (ok)
                m->store.companies.push_back({n, f[1]});
        } else if (key == "linhas") {
            ok = fields(value, 2, &f) && toNumber(f[1], &n) && n >= 0;
            if (ok)
                m->store.tables.push_back({f[0], n});
        } else if (key == "pedidos_pendentes") {
            ok = toNumber(value, &m->store.pendingOrders);
        } else if (key == "pedidos_liberados") {
            ok = toNumber(value, &m->store.releasedOrders);
        } else if (key == "arquivo") {
            // The check for an existing member with the same name rejects a repeated member name,
            // so `member()` finds at most one entry per name.
            ok = fields(value, 3, &f) && toNumber(f[1], &n) && n >= 0 && isHex64(f[2]) && !m->member(f[0]);
            if (ok)
                m->members.push_back({f[0], uint64_t(n), f[2]});
        } // keys of later formats are read past
        if (!ok) {
            *why = "linha inválida no manifesto: " + line;
            return false;
        }
    }
    // A format above `kFormat` asks for a newer program; a missing format (0) or an older one gets
    // the "does not say its format" message.
    if (m->format != Manifest::kFormat) {
        *why = m->format > Manifest::kFormat ? "a cópia foi feita num formato mais novo; atualize o programa"
                                             : "o manifesto não diz o seu formato";
        return false;
    }
    if (!versionGiven) {
        *why = "o manifesto não diz a versão das tabelas";
        return false;
    }
    return true;
}

} // namespace zev::backup
