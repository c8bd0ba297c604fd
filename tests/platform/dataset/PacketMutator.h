#pragma once
// Random mutations of a data packet for the reader's fuzz tests: byte flips,
// cuts, repeats and splices of the packet's own markup, so that most inputs
// stay close enough to a packet to reach the reader's deeper paths (rows
// before fields, repeated fields, huge or broken attributes, truncation).

#include <QByteArray>

#include <array>
#include <cstdint>
#include <random>

namespace packet_fuzz {

inline QByteArray mutate(const QByteArray& seed, std::mt19937& rng)
{
    static const std::array<QByteArray, 18> tokens = {
        QByteArray("<ROW "), QByteArray("<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"30\"/>"),
        QByteArray("<FIELD attrname=\"Q\" fieldtype=\"i4\"/>"), QByteArray("</ROWDATA>"), QByteArray("<ROWDATA>"),
        QByteArray("<FIELDS>"), QByteArray("</FIELDS>"), QByteArray("\""), QByteArray("/>"), QByteArray(">"),
        QByteArray("WIDTH=\"-7\""), QByteArray("WIDTH=\"2147483647\""), QByteArray("fieldtype=\"fixed\" DECIMALS=\"99\""),
        QByteArray("fieldtype=\"bin.hex\""), QByteArray("&#0;"), QByteArray("<![CDATA["), QByteArray("\xc3"),
        QByteArray("<DATAPACKET Version=\"2.0\">")};
    QByteArray data = seed;
    std::uniform_int_distribution<int> rounds(1, 6);
    const int n = rounds(rng);
    for (int i = 0; i < n; ++i) {
        const auto pos = [&](qsizetype size) {
            return size <= 0 ? qsizetype(0) : qsizetype(std::uniform_int_distribution<qsizetype>(0, size)(rng));
        };
        switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
        case 0:   // flip a byte
            if (!data.isEmpty()) {
                const qsizetype p = pos(data.size() - 1);
                data[p] = char(std::uniform_int_distribution<int>(0, 255)(rng));
            }
            break;
        case 1:   // cut the tail
            data.truncate(pos(data.size()));
            break;
        case 2: {   // remove a stretch
            const qsizetype p = pos(data.size());
            data.remove(p, std::uniform_int_distribution<int>(1, 64)(rng));
            break;
        }
        case 3: {   // insert a token of the format
            const auto& t = tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(rng)];
            data.insert(pos(data.size()), t);
            break;
        }
        case 4: {   // repeat a stretch (moves rows before fields, doubles fields)
            const qsizetype from = pos(data.size());
            const qsizetype len = std::min<qsizetype>(data.size() - from, std::uniform_int_distribution<int>(1, 200)(rng));
            const QByteArray piece = data.mid(from, len);
            data.insert(pos(data.size()), piece);
            break;
        }
        case 5: {   // a long attribute value
            const qsizetype p = data.indexOf("=\"", pos(data.size()));
            if (p >= 0)
                data.insert(p + 2, QByteArray(std::uniform_int_distribution<int>(1, 70000)(rng), 'x'));
            break;
        }
        case 6: {   // swap two stretches
            const qsizetype a = pos(data.size()), b = pos(data.size());
            const QByteArray pa = data.mid(a, 40), pb = data.mid(b, 40);
            if (a < b && a + 40 <= b) {
                data.replace(b, pb.size(), pa);
                data.replace(a, pa.size(), pb);
            }
            break;
        }
        }
    }
    return data;
}

} // namespace packet_fuzz
