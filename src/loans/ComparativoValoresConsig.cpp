/*
 * Reads a partner's list and a bank file of consignments into memory, pairs their rows by CPF and
 * then zeroes or compares the paired values. Both readers collect the refused lines instead of
 * stopping at them, and leave the accepted rows sorted by name and value. That order matters
 * afterwards, because parear() matches repeated rows of a CPF by their position.
 * zerarNaoImportados() changes the bank rows and sorts them again, while compararValores() only
 * reads; both go through parear() and compare amounts as rounded by valorExibido().
 */
#include "loans/ComparativoValoresConsig.h"
#include "platform/system/InputFile.h"

#include "data/OrdemBanco.h"

#include <QHash>

#include <algorithm>

namespace loans {

namespace {
namespace comparativo_consig_impl {

// Removes blanks on the right only; leading blanks stay part of the text, unlike with trimmed().
QString semBrancosDireita(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The workstation's amount: digits with an optional decimal comma and sign; no thousands dots.
std::optional<sys::Currency> valorCsv(const QString& texto)
{
    const QString t = texto.trimmed();
    // A dot refuses the amount outright, so neither "1.234,56" nor "1234.56" gets as far as the
    // parser.
    if (t.isEmpty() || t.contains(u'.'))
        return std::nullopt;
    return sys::Currency::parse(t);
}

template <typename T>
void ordenarNomeValor(std::vector<T>& linhas)
{
    // Names are compared by the database's order, not by QString's. The sort is stable, so rows
    // equal in name and value keep their order in the file, and the pairing by position gives the
    // same result on each run.
    std::stable_sort(linhas.begin(), linhas.end(), [](const T& a, const T& b) {
        if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
            return c < 0;
        return a.valor < b.valor;
    });
}

} // namespace comparativo_consig_impl
} // namespace

namespace {

LeituraConsig<LinhaCsvConsig> lerLinhasCsvConsig(textfile::Reader& r, const ProgressoLeitura& progresso)
{
    using namespace comparativo_consig_impl;
    LeituraConsig<LinhaCsvConsig> res;
    qint64 lidas = 0;
    for (textfile::Line l; r.next(l);) {
        const QStringList f = textfile::splitDelimited(l.text);
        // The header, and blank lines (a spreadsheet's trailing ones), hold no row.
        if (f.isEmpty() || f.at(0) == u"MATRICULA")
            continue;
        // Counts refused rows too, so the progress follows the file and not the accepted rows.
        ++lidas;
        // The size is tested first because a short line has no field 4. No value also means
        // refusal, so the branch that stores the row can use at(0) to at(5) without testing again.
        const std::optional<sys::Currency> valor = f.size() >= 6 ? valorCsv(f.at(4)) : std::nullopt;
        if (!valor) {
            // value() gives an empty text for a field the line lacks, where at() would be out of
            // range.
            res.recusadas.add(l.number, QStringLiteral("%1 - %2").arg(f.value(0), f.value(1)));
        } else {
            LinhaCsvConsig c;
            c.matricula = f.at(0).left(7);
            c.nome = f.at(1).left(60);
            c.cpf = f.at(2).left(11);
            c.ref = f.at(3).left(10);
            c.valor = *valor;
            c.ocorrencia = f.at(5).left(30);
            res.linhas.push_back(std::move(c));
        }
        if (progresso)
            progresso(lidas);
    }
    ordenarNomeValor(res.linhas);
    return res;
}

} // namespace

LeituraConsig<LinhaCsvConsig> lerCsvConsig(textfile::Reader& r, const ProgressoLeitura& progresso)
{
    // Running out of memory while reading is reported as a textfile::Error, so callers deal with
    // one kind of failure. The second function only throws; its declared return type is there to
    // match the reader's.
    return sys::refusingOnOutOfMemory(
        r.path(), [&] { return lerLinhasCsvConsig(r, progresso); },
        [](const QString& m) -> LeituraConsig<LinhaCsvConsig> { throw textfile::Error(m); });
}

namespace {

LeituraConsig<LinhaTxtConsig> lerLinhasTxtConsig(textfile::Reader& r, const ProgressoLeitura& progresso)
{
    using namespace comparativo_consig_impl;
    LeituraConsig<LinhaTxtConsig> res;
    qint64 lidas = 0;
    for (textfile::Line l; r.next(l);) {
        // Blank lines (an editor's trailing ones) hold no detail, as in the list.
        if (l.text.trimmed().isEmpty())
            continue;
        ++lidas;
        LinhaTxtConsig t;
        t.nome = semBrancosDireita(l.field(16, 36));
        t.cpf = semBrancosDireita(l.field(52, 11));
        const QString campoValor = l.field(144, 9);
        // The amount decides whether the line is a detail. A header or trailer normally has no
        // number in these positions and goes to the refused lines.
        if (const std::optional<sys::Currency> v = textfile::centsAmount(campoValor)) {
            t.valor = *v;
            res.linhas.push_back(std::move(t));
        } else {
            // The value starts at 144 and has 9 characters, so it ends at 144 + 9 - 1 = 152. A
            // shorter line is told its length, a longer one the text that was found there.
            QString motivo = l.text.size() < 152
                                 ? QStringLiteral("a linha tem %1 caracteres e o valor ocupa as posições 144 a 152")
                                       .arg(l.text.size())
                                 : QStringLiteral("o valor das posições 144 a 152 (\"%1\") não é um valor em centavos")
                                       .arg(campoValor);
            // Whose line it is, as far as it says.
            QStringList quem;
            for (const QString& parte : {t.cpf.trimmed(), t.nome.trimmed()})
                if (!parte.isEmpty())
                    quem << parte;
            if (!quem.isEmpty())
                motivo += QStringLiteral(" (%1)").arg(quem.join(QStringLiteral(" - ")));
            res.recusadas.add(l.number, motivo);
        }
        if (progresso)
            progresso(lidas);
    }
    ordenarNomeValor(res.linhas);
    return res;
}

} // namespace

LeituraConsig<LinhaTxtConsig> lerTxtConsig(textfile::Reader& r, const ProgressoLeitura& progresso)
{
    return sys::refusingOnOutOfMemory(
        r.path(), [&] { return lerLinhasTxtConsig(r, progresso); },
        [](const QString& m) -> LeituraConsig<LinhaTxtConsig> { throw textfile::Error(m); });
}

// Amounts that differ only past the second decimal count as equal: 10,004 and 10,00 are both shown
// as 10,00.
sys::Currency valorExibido(sys::Currency v) { return v.roundedTo(2); }

std::vector<std::optional<std::size_t>> parear(const std::vector<LinhaCsvConsig>& lista,
                                               const std::vector<std::size_t>& csv,
                                               const std::vector<LinhaTxtConsig>& banco)
{
    std::vector<std::optional<std::size_t>> pares;
    pares.reserve(csv.size());
    // The bank's CPFs have at most 11 characters: a full CPF is only in the same CPF, so those are
    // found by an index; a shorter one (a list that lost its leading zeros) is looked for in each.
    QHash<QString, std::vector<std::size_t>> porCpf;
    // The indexes are pushed in ascending order, so the rows of a CPF keep the bank list's order.
    for (std::size_t j = 0; j < banco.size(); ++j)
        porCpf[banco[j].cpf.toUpper()].push_back(j);
    std::vector<std::size_t> doCpf;
    std::size_t proxima = 0;
    const QString* anterior = nullptr;
    for (const std::size_t i : csv) {
        const QString& cpf = lista[i].cpf;
        // The candidates and the count restart when the CPF differs from that of the row before,
        // so the count runs over consecutive rows of a CPF. The pointer refers to a text inside
        // lista, which does not change during the loop.
        if (!anterior || *anterior != cpf) {
            anterior = &cpf;
            doCpf.clear();
            proxima = 0;
            // A list row without CPF has no bank row: an empty text is in every CPF.
            const QString procura = cpf.toUpper();
            if (procura.size() >= 11)
                doCpf = porCpf.value(procura);
            else if (!procura.trimmed().isEmpty())
                for (std::size_t j = 0; j < banco.size(); ++j)
                    if (banco[j].cpf.toUpper().contains(procura))
                        doCpf.push_back(j);
        }
        if (doCpf.empty())
            pares.push_back(std::nullopt);
        else
            pares.push_back(doCpf[std::min(proxima, doCpf.size() - 1)]);
        ++proxima;
    }
    return pares;
}

int zerarNaoImportados(const std::vector<LinhaCsvConsig>& lista, std::vector<LinhaTxtConsig>& banco,
                       const std::function<void(qint64, qint64)>& progresso)
{
    using namespace comparativo_consig_impl;
    // Only the zero rows are paired, so they are numbered among themselves: the first zero row of
    // a CPF goes to the first bank row of that CPF.
    std::vector<std::size_t> zerados;
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (valorExibido(lista[i].valor) == sys::Currency())
            zerados.push_back(i);
    const std::vector<std::optional<std::size_t>> pares = parear(lista, zerados, banco);
    int alterados = 0;
    for (std::size_t k = 0; k < zerados.size(); ++k) {
        if (pares[k]) {
            LinhaTxtConsig& t = banco[*pares[k]];
            // A bank row that stands in for several list rows is counted once, since after the
            // first change it already shows zero.
            if (valorExibido(t.valor) != valorExibido(lista[zerados[k]].valor)) {
                t.valor = lista[zerados[k]].valor;
                ++alterados;
            }
        }
        if (progresso)
            progresso(qint64(k) + 1, qint64(zerados.size()));
    }
    // The new zeros change the order by value. This comes after the loop because the indexes in
    // pares refer to the order before the sort.
    ordenarNomeValor(banco);
    return alterados;
}

std::vector<ComparacaoConsig> compararValores(const std::vector<LinhaCsvConsig>& lista,
                                              const std::vector<LinhaTxtConsig>& banco,
                                              const std::function<void(qint64, qint64)>& progresso)
{
    std::vector<std::size_t> todas(lista.size());
    for (std::size_t i = 0; i < todas.size(); ++i)
        todas[i] = i;
    const std::vector<std::optional<std::size_t>> pares = parear(lista, todas, banco);
    std::vector<ComparacaoConsig> r;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        // List rows without a bank row are left out of the result, and bank rows that no list row
        // reaches are not reported either.
        if (pares[i]) {
            const LinhaTxtConsig& t = banco[*pares[i]];
            // The test uses the rounded values, but the result keeps both amounts as they were
            // read. The registration comes from the list, the name and CPF from the bank.
            if (valorExibido(t.valor) != valorExibido(lista[i].valor))
                r.push_back({lista[i].matricula, t.nome, t.cpf, lista[i].valor, t.valor});
        }
        if (progresso)
            progresso(qint64(i) + 1, qint64(lista.size()));
    }
    return r;
}

} // namespace loans
