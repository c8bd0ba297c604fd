#pragma once
// What FigurasFolha's stages share and its callers do not see: the own-scheme bonds a
// statement or the one pass gathers, and the proportional 13th credits read for them.
// Included by FigurasFolha's own files only.

#include "data/ChaveMatricula.h"
#include "data/FigurasFolha.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <map>
#include <vector>

namespace data {

// The bonds of the groups with own-scheme rows, each by small keys: its group and
// payroll (competence, type and 13th kind) by their place in a table of the few
// distinct ones, its registration by its place in one shared text.
class VinculosBasePropria
{
public:
    struct Vinculo
    {
        std::int64_t pessoa = 0;
        std::uint32_t grupo = 0, folha = 0, inicio = 0, tamanho = 0;
    };
    struct Folha
    {
        QString ano, mes, tipo, decimo;
    };

    // Adds a bond unless it is the one before (the rows of a bond come mostly together).
    void juntar(const QStringList& chave, std::int64_t pessoa, QStringView matricula, const QString& ano,
                const QString& mes, const QString& tipo, const QString& decimo);
    // As the database orders registration, competence, payroll type and 13th kind.
    int comparar(const Vinculo& a, const Vinculo& b) const;
    QStringView matricula(const Vinculo& v) const { return QStringView(m_textos).mid(v.inicio, v.tamanho); }

    std::vector<Vinculo> vinculos;
    std::vector<QStringList> grupos;
    std::vector<Folha> folhas;

private:
    QString m_textos;
    QHash<QStringList, std::uint32_t> m_indiceGrupo;
};

// The proportional 13th credit of each bond and payroll of the competences read
// so far: its first DP row (the least code).
struct DecimosProporcionais
{
    struct Dp
    {
        std::int64_t codigo = 0;
        sys::Currency valor;
        bool tem = false;
    };
    QSet<QString> competencias;
    // By "YYYYMM|type", then by the registration's key.
    std::map<QString, PorChave<Dp>> valores;
    ChavesMatricula chaves;

    sys::Currency valor(const QString& folha, const QString& matricula) const
    {
        const auto f = valores.find(folha);
        if (f == valores.end())
            return {};
        const auto k = chaves.procurar(matricula);
        const Dp* d = k ? f->second.procurar(*k) : nullptr;
        return d ? d->valor : sys::Currency();
    }
};

} // namespace data
