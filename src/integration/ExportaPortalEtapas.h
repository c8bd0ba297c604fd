#pragma once
// What the stages of the portal export share, and its callers never see (only the
// ExportaPortal*.cpp files include it): the read helpers, the records the run's orders keep
// and compare (in memory and in temporary files), the marks' records, the month's orders and
// the run itself, whose stages are defined one file each, in the order the run uses them.

#include "integration/ExportaPortal.h"

#include "data/OrdemBanco.h"
#include "integration/UGeradorRH.h"
#include "platform/system/BlocosTemporarios.h"
#include "platform/system/BytesRegistro.h"
#include "platform/system/OrdenacaoExterna.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace integration {
namespace portalrun_impl {

using Params = std::vector<std::pair<QString, db::Value>>;

inline QString t(const db::Value& v) { return v.toString(); }
inline QString t(const db::Query& q, const char* c) { return q.value(QLatin1String(c)).toString(); }

// A text without its trailing blanks, as the database compares it: the text itself (shared,
// not copied) when it has none.
inline QString semBrancos(const QString& s)
{
    const QStringView v = data::semBrancosFinais(s);
    return v.size() == s.size() ? s : v.toString();
}

// A statement with its values bound.
inline db::Query preparada(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q(tx, sql);
    for (const auto& [n, v] : p)
        q.bind(n, v);
    return q;
}

inline db::Query abrir(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q = preparada(tx, sql, p);
    q.execute();
    return q;
}

// An event of the register, as the items read it.
struct Evento
{
    QString cprov, inss, ir;
};

// A pay row's short texts: competence, payroll type and kind of thirteenth, the row's kind,
// operation and kind of absence. Rows share few of them: each is held once.
struct Letras
{
    QString ano, mes, tipo, decimo, tipoProv, operacao, tipoFalta;
    auto chave() const { return std::tie(ano, mes, tipo, decimo, tipoProv, operacao, tipoFalta); }
    bool operator<(const Letras& o) const { return chave() < o.chave(); }

    // What the masters and items write of them, worked out once.
    struct Derivados
    {
        QString competencia, tipoMaiusculo, competenciaMaiuscula;
        QDate pagamento;
    };
    const Derivados& derivados() const
    {
        if (!feitos) {
            Derivados d;
            d.competencia = competenciaPortal(ano, mes, tipo, decimo);
            d.tipoMaiusculo = tipo.toUpper();
            d.competenciaMaiuscula = d.competencia.toUpper();
            d.pagamento = dataPagamento(ano.toInt(), mes.toInt());
            feitos = std::move(d);
        }
        return *feitos;
    }
    mutable std::optional<Derivados> feitos; // made at the first call
    // How many payroll types of the letter its rows join for the masters and for the items
    // (Execucao::tiposDaLetra), worked out at the first row.
    mutable std::optional<std::pair<int, int>> tipos;
};

// The texts of a text column of a long read, each made once: the bytes the server sent for it
// name the text (made as Query::value makes it), so a repeated one is neither converted nor
// copied again. The texts stay where they are while the object lives.
class TextosDaColuna
{
public:
    // The text of column `coluna` of the current row; null for a null.
    const QString* operator()(const db::Query& q, int coluna)
    {
        const std::optional<QByteArrayView> bytes = q.textBytes(coluna);
        if (!bytes)
            return nullptr;
        const auto i = m_porBytes.constFind(QByteArray::fromRawData(bytes->data(), bytes->size()));
        if (i != m_porBytes.cend())
            return *i;
        const QString* texto = &*m_textos.insert(q.value(coluna).toString()).first;
        m_porBytes.insert(bytes->toByteArray(), texto);
        return texto;
    }

private:
    std::set<QString> m_textos;
    QHash<QByteArray, const QString*> m_porBytes;
};

// A pay row of the month of the filter, with what its master and item need, but its
// registration: codes are the columns' 32-bit integers, the optional columns a flag each,
// and repeated texts are shared (the pointers name entries of the run's registers and sets,
// which outlive every copy of the row, the temporary files' too).
struct LinhaFixa
{
    std::int32_t codigo = 0, funciona = 0, orgao = 0, uo = 0, setor = 0, cargo = 0, vinculo = 0, provento = 0;
    std::int32_t codigoFuncao = 0;
    bool temFuncao = false, temPro = false, temDsp = false;
    const Letras* c = nullptr;
    const QString* textoRef = nullptr; // null: no REF
    sys::Currency valorPro, valorDsp, quantidade, base;
    const Evento* evento = nullptr; // null: not in the register

    std::optional<std::int64_t> funcao() const
    {
        return temFuncao ? std::optional<std::int64_t>(codigoFuncao) : std::nullopt;
    }
    std::optional<sys::Currency> pro() const { return temPro ? std::optional(valorPro) : std::nullopt; }
    std::optional<sys::Currency> dsp() const { return temDsp ? std::optional(valorDsp) : std::nullopt; }
    std::optional<QString> ref() const { return textoRef ? std::optional(*textoRef) : std::nullopt; }
};
static_assert(std::is_trivially_copyable_v<LinhaFixa>);

// A pay row read back from its bytes (the registration copied to `texto` when it must be).
struct LinhaMes : LinhaFixa
{
    QStringView matricula;

    using Texto = QVarLengthArray<char16_t, 32>;
    LinhaMes(QByteArrayView r, Texto& texto)
    {
        std::memcpy(static_cast<LinhaFixa*>(this), r.data(), sizeof(LinhaFixa));
        const qsizetype n = (r.size() - qsizetype(sizeof(LinhaFixa))) / qsizetype(sizeof(char16_t));
        matricula = sys::caracteres(r.data() + sizeof(LinhaFixa), n, texto);
    }
};

inline int comparar(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
inline int comparar(QStringView a, QStringView b) { return data::compararTextoComoBanco(a, b); }
// Amounts and codes as an ascending ORDER BY puts them: nulls first.
template <class T>
int comparar(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}
// A text of two rows' short texts or events: the same entry (each is kept once) without
// comparing it.
template <class T>
int compararCampo(const T* a, const T* b, QString T::*campo)
{
    return a == b ? 0 : comparar(a->*campo, b->*campo);
}
template <class... C>
int emOrdem(C... c)
{
    int r = 0;
    ((r = r != 0 ? r : c()), ...);
    return r;
}

// The masters' groups in the order of their columns (the bond's columns follow from the
// registration, the first of them).
inline int compararGrupos(const LinhaMes& a, const LinhaMes& b)
{
    return emOrdem([&] { return comparar(a.matricula, b.matricula); }, [&] { return comparar(a.funciona, b.funciona); },
                   [&] { return compararCampo(a.c, b.c, &Letras::tipo); },
                   [&] { return compararCampo(a.c, b.c, &Letras::decimo); },
                   [&] { return comparar(a.orgao, b.orgao); }, [&] { return compararCampo(a.c, b.c, &Letras::mes); },
                   [&] { return compararCampo(a.c, b.c, &Letras::ano); }, [&] { return comparar(a.cargo, b.cargo); },
                   [&] { return comparar(a.funcao(), b.funcao()); },
                   [&] { return comparar(a.vinculo, b.vinculo); }, [&] { return comparar(a.uo, b.uo); },
                   [&] { return comparar(a.setor, b.setor); });
}

// The items' order: payroll type, organ, registration, competence, kind of thirteenth,
// the event's category and flags, the row's kind, event and amounts.
inline int compararItens(const LinhaMes& a, const LinhaMes& b)
{
    return emOrdem([&] { return compararCampo(a.c, b.c, &Letras::tipo); }, [&] { return comparar(a.orgao, b.orgao); },
                   [&] { return comparar(a.matricula, b.matricula); }, [&] { return compararCampo(a.c, b.c, &Letras::mes); },
                   [&] { return compararCampo(a.c, b.c, &Letras::ano); },
                   [&] { return compararCampo(a.c, b.c, &Letras::decimo); },
                   [&] { return compararCampo(a.evento, b.evento, &Evento::cprov); },
                   [&] { return compararCampo(a.evento, b.evento, &Evento::inss); },
                   [&] { return compararCampo(a.evento, b.evento, &Evento::ir); },
                   [&] { return compararCampo(a.c, b.c, &Letras::tipoProv); },
                   [&] { return comparar(a.provento, b.provento); },
                   [&] { return comparar(a.pro(), b.pro()); }, [&] { return comparar(a.dsp(), b.dsp()); });
}

// Kept rows in the order of `Comparar`, then of the row's code.
template <int (*Comparar)(const LinhaMes&, const LinhaMes&)>
struct LinhasEmOrdem
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        LinhaMes::Texto tx, ty;
        const LinhaMes a(x, tx), b(y, ty);
        const int c = Comparar(a, b);
        return c != 0 ? c < 0 : a.codigo < b.codigo;
    }
};
using PorGrupos = LinhasEmOrdem<compararGrupos>;
using PorItens = LinhasEmOrdem<compararItens>;

inline sys::BlocosTemporarios::Falha falhaTemporario(const QString& doQue)
{
    return [doQue](const QString& acao, const QString& motivo) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível %1 o arquivo temporário %2: %3").arg(acao, doQue, motivo).toStdString());
    };
}

// Texts kept in a record's bytes: each its length and its characters (copied in one step, the
// buffer grown once).
template <class Bytes>
void gravarTexto(Bytes& r, QStringView texto)
{
    const qint32 n = qint32(texto.size());
    const qsizetype inicio = r.size();
    r.resize(inicio + qsizetype(sizeof n) + texto.size() * qsizetype(sizeof(char16_t)));
    std::memcpy(r.data() + inicio, &n, sizeof n);
    if (n > 0)
        std::memcpy(r.data() + inicio + sizeof n, texto.utf16(), std::size_t(n) * sizeof(char16_t));
}
// The text at `pos` of `r` (copied to `t` when it must be); `pos` moved past it.
inline QStringView lerTexto(QByteArrayView r, qsizetype& pos, QVarLengthArray<char16_t, 32>& t)
{
    qint32 n = 0;
    std::memcpy(&n, r.data() + pos, sizeof n);
    pos += qsizetype(sizeof n);
    const QStringView texto = sys::caracteres(r.data() + pos, n, t);
    pos += qsizetype(n) * qsizetype(sizeof(char16_t));
    return texto;
}

// The bonds by registration, as the database compares them.
struct PorMatricula
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        QVarLengthArray<char16_t, 32> a, b;
        qsizetype i = 0, j = 0;
        return data::compararTextoComoBanco(lerTexto(x, i, a), lerTexto(y, j, b)) < 0;
    }
};

struct Bases
{
    sys::Currency inss, ir, pm, sb;
    bool temSb = false;
    std::int64_t codigoSb = 0;

    // Adds the figures of more rows of the same bond: the salary the row of the lowest code.
    void somar(const Bases& o)
    {
        inss += o.inss;
        ir += o.ir;
        pm += o.pm;
        if (o.temSb && (!temSb || o.codigoSb < codigoSb)) {
            temSb = true;
            codigoSb = o.codigoSb;
            sb = o.sb;
        }
    }
    // As a record: the registration, then the figures.
    void gravar(QByteArray& r, QStringView matricula) const
    {
        r.resize(0);
        gravarTexto(r, matricula);
        r.append(reinterpret_cast<const char*>(this), qsizetype(sizeof *this));
    }
    static Bases lida(QByteArrayView r, QStringView& matricula, QVarLengthArray<char16_t, 32>& texto)
    {
        qsizetype pos = 0;
        matricula = lerTexto(r, pos, texto);
        Bases b;
        std::memcpy(&b, r.data() + pos, sizeof b);
        return b;
    }
};
static_assert(std::is_trivially_copyable_v<Bases>);

// The bases added up over a run of one registration's figures; each run's sum is handed to
// `guardar(registration, sum)` as the next run begins, and the last when closed.
class SomaDeBases
{
public:
    template <class Guardar>
    void somar(QStringView matricula, const Bases& b, Guardar&& guardar)
    {
        if (m_soma && m_matricula != matricula)
            fechar(guardar);
        if (!m_soma) {
            m_matricula = matricula.toString();
            m_soma.emplace();
        }
        m_soma->somar(b);
    }
    template <class Guardar>
    void fechar(Guardar&& guardar)
    {
        if (m_soma)
            guardar(m_matricula, *m_soma);
        m_soma.reset();
    }

private:
    QString m_matricula;
    std::optional<Bases> m_soma;
};

// A registration whose lookups by its trimmed text do not find it where the database's order
// puts it: blanks other than trailing spaces, or leading ones.
inline bool foraDaOrdem(QStringView matricula)
{
    const QStringView v = data::semBrancosFinais(matricula);
    return !v.isEmpty() && (v.front().isSpace() || v.back().isSpace());
}

// A court row of a bond (FUNCIONARIO_TCMCE), as the employees' list writes it.
struct LinhaTribunal
{
    std::optional<QString> trServPublico, tipoExped;
    QString numExped;
    QDate dataExped;
};

// The marks travel as records, put together by the exact text of their key with what asks for
// them: the marks of a run of rows, a bond's question (whose answer goes to the bond, in person
// order) and a structure of a row outside the filter's (kept when its registration is the
// filter's) or a court row. A record: the key (length and characters), its kind, then what the
// kind carries.
namespace marca {
enum Tipo : char
{
    kMarcas = 0,    // bits, then the deductions (sys::Currency)
    kTribunal = 1,  // a court row (Tribunal)
    kPergunta = 2,  // bits asked, then the bond's person and registration (Pessoa, text)
    kEstrutura = 3, // organ, budget unit and sector (three std::int64_t)
};
enum Bits : char
{
    kComLinhas = 1,
    kDoFiltro = 2,
};
// A bond's person as the bonds' read orders it: none (null) first, then by code.
struct Pessoa
{
    std::int64_t tem = 0; // 1 when there is one
    std::int64_t codigo = 0;
    static Pessoa de(const db::Value& v) { return v.isNull() ? Pessoa {} : Pessoa {1, v.toInt()}; }
    auto chave() const { return std::make_pair(tem, codigo); }
    bool operator<(const Pessoa& o) const { return chave() < o.chave(); }
    bool operator==(const Pessoa& o) const { return chave() == o.chave(); }
};
static_assert(std::is_trivially_copyable_v<Pessoa>);

using sys::acrescentarBytes;
using sys::lerBytes;

// Starts a record of `chave` of kind `tipo` in `r`.
inline void iniciar(QByteArray& r, QStringView chave, Tipo tipo)
{
    r.resize(0);
    gravarTexto(r, chave);
    r.append(char(tipo));
}
// The records by their key's exact text (any fixed order of the texts: equal ones meet), then
// by kind: a key's marks before what asks for them.
struct PorChave
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        qint32 a = 0, b = 0;
        std::memcpy(&a, x.data(), sizeof a);
        std::memcpy(&b, y.data(), sizeof b);
        if (a != b)
            return a < b;
        return std::memcmp(x.data() + sizeof a, y.data() + sizeof b, std::size_t(a) * sizeof(char16_t) + 1) < 0;
    }
};

// A text that may be null: its length (-1 for null) and characters.
inline void gravarOpcional(QByteArray& r, const std::optional<QString>& texto)
{
    if (texto)
        gravarTexto(r, *texto);
    else
        acrescentarBytes(r, qint32(-1));
}
inline std::optional<QString> lerOpcional(QByteArrayView r, qsizetype& pos)
{
    qint32 n = 0;
    std::memcpy(&n, r.data() + pos, sizeof n);
    if (n < 0) {
        pos += qsizetype(sizeof n);
        return std::nullopt;
    }
    QVarLengthArray<char16_t, 32> t;
    return lerTexto(r, pos, t).toString();
}

// A court row's bytes, after the record's kind.
struct Tribunal
{
    static void gravar(QByteArray& r, const db::Value& trServPublico, const db::Value& tipoExped,
                       const db::Value& numExped, const db::Value& dataExped)
    {
        const auto opcional = [](const db::Value& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
        };
        gravarOpcional(r, opcional(trServPublico));
        gravarOpcional(r, opcional(tipoExped));
        gravarOpcional(r, opcional(numExped));
        acrescentarBytes(r, qint64((dataExped.isNull() ? QDate() : dataExped.toDate()).toJulianDay()));
    }
    static LinhaTribunal lida(QByteArrayView r)
    {
        qsizetype pos = 0;
        LinhaTribunal l;
        l.trServPublico = lerOpcional(r, pos);
        l.tipoExped = lerOpcional(r, pos);
        l.numExped = lerOpcional(r, pos).value_or(QString());
        l.dataExped = QDate::fromJulianDay(lerBytes<qint64>(r, pos));
        return l;
    }
};

// A bond's answer: its person, the bits and deductions found, its registration; last, with
// `kDoFiltro`, its court rows (how many, then each one's size and bytes).
struct Resposta
{
    Pessoa pessoa;
    char bits = 0;
    sys::Currency deducao;
    QStringView matricula;
    std::vector<LinhaTribunal> tribunal;

    Resposta(QByteArrayView r, QVarLengthArray<char16_t, 32>& texto)
    {
        qsizetype pos = 0;
        pessoa = lerBytes<Pessoa>(r, pos);
        bits = lerBytes<char>(r, pos);
        deducao = lerBytes<sys::Currency>(r, pos);
        matricula = lerTexto(r, pos, texto);
        if (!(bits & kDoFiltro))
            return;
        const qint32 n = lerBytes<qint32>(r, pos);
        tribunal.reserve(std::size_t(n));
        for (qint32 i = 0; i < n; ++i) {
            const qint32 tamanho = lerBytes<qint32>(r, pos);
            tribunal.push_back(Tribunal::lida(r.sliced(pos, tamanho)));
            pos += tamanho;
        }
    }
    static void gravar(QByteArray& r, const Pessoa& p, char bits, sys::Currency deducao, QStringView matricula,
                       const std::vector<QByteArray>& tribunal)
    {
        r.resize(0);
        acrescentarBytes(r, p);
        acrescentarBytes(r, bits);
        acrescentarBytes(r, deducao);
        gravarTexto(r, matricula);
        if (!(bits & kDoFiltro))
            return;
        acrescentarBytes(r, qint32(tribunal.size()));
        for (const QByteArray& t : tribunal) {
            acrescentarBytes(r, qint32(t.size()));
            r.append(t);
        }
    }
};
// The answers by person, in the bonds' read order.
struct PorPessoa
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        Pessoa a, b;
        std::memcpy(&a, x.data(), sizeof a);
        std::memcpy(&b, y.data(), sizeof b);
        return a < b;
    }
};
} // namespace marca

// What the month's read gives: the filter's rows, and the flagged sums of RetornaBases for
// every bond of the chosen payroll (by registration without trailing blanks, still to be
// added up in registration order) with, in `marcas`, every bond's legal-deduction debits
// inside its income-tax sum (as data::SomasSinalizadas counts them, by registration without
// surrounding blanks).
struct LinhasDoMes
{
    explicit LinhasDoMes(qsizetype memoria)
        : grupos(PorGrupos {}, falhaTemporario(QStringLiteral("dos mestres da folha")), memoria)
        , itens(PorItens {}, falhaTemporario(QStringLiteral("dos itens da folha")), memoria)
        , bases(PorMatricula {}, falhaTemporario(QStringLiteral("das bases da folha")), memoria)
        , marcas(marca::PorChave {}, falhaTemporario(QStringLiteral("das marcas da folha")), memoria)
    {
    }
    std::set<Letras> letras; // the rows' short texts
    TextosDaColuna refs;     // the rows' references
    // The rows the masters may group, in the groups' order (whether their bond is registered
    // is seen as they are given back, beside the bonds), and the items' rows, each once for
    // each payroll type of its letter, in the items' order.
    sys::OrdenacaoExterna<PorGrupos> grupos;
    sys::OrdenacaoExterna<PorItens> itens;
    int totalItens = 0;
    // The bases' figures by registration, a record for each run of rows of one bond, to be
    // added up in registration order; the trimmed registrations of the rows the masters may
    // group whose lookups the order does not meet (foraDaOrdem).
    sys::OrdenacaoExterna<PorMatricula> bases;
    std::set<QString> chavesForaDaOrdem;
    // The registrations' deductions and the filter's bonds (MarcasDaMatricula, records of
    // marca::kMarcas), and the structures of the rows outside the filter's (marca::kEstrutura),
    // by key (the court rows and the bonds' questions join them later); of the filter's rows of a payroll other than "A", "F" and "P": the pairs of post
    // and function, the organs and budget units; of the filter's rows of any payroll, the events.
    sys::OrdenacaoExterna<marca::PorChave> marcas;
    std::set<std::pair<std::int64_t, std::optional<std::int64_t>>> cargos;
    std::set<std::int64_t> orgaos, unidades, eventos;
    // The organs, budget units and sectors of the filter's rows of a payroll other than "A",
    // "F" and "P"; of every other row whose registration is the filter's, its own (added when
    // the marks are put together, Execucao::respostasDasMarcas).
    std::set<std::array<std::int64_t, 3>> estruturasDoFiltro;
};

class Execucao
{
public:
    Execucao(db::Transaction& tx, const OpcoesPortal& o, textfile::Writer& w) : m_tx(tx), m_o(o), m_w(w) {}

    ResultadoPortal run();

private:
    void linha(const QString& l, bool blocoK)
    {
        if (m_guardadas)
            m_guardadas->append(l);
        else
            m_w.write(l);
        ++m_linhas;
        if (blocoK)
            ++m_linhasK;
    }
    // The phase text, the row's number and " de " with the count: one buffer a row, the
    // count's part written once for the phase.
    void progresso(const QString& fase, int n, int total)
    {
        if (!m_o.progresso)
            return;
        if (total != m_totalProgresso || m_sufixoProgresso.isEmpty()) {
            m_totalProgresso = total;
            m_sufixoProgresso = QStringLiteral(" de ") + QString::number(total);
        }
        char16_t digitos[12];
        int i = 12;
        unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);
        do {
            digitos[--i] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (n < 0)
            digitos[--i] = u'-';
        m_textoProgresso.resize(0); // keeps the buffer (a copy the form kept is left alone)
        m_textoProgresso.reserve(fase.size() + (12 - i) + m_sufixoProgresso.size());
        m_textoProgresso.append(fase).append(reinterpret_cast<const QChar*>(digitos + i), 12 - i).append(m_sufixoProgresso);
        m_o.progresso(m_textoProgresso, n, total);
    }
    // Runs a short list (the ticked bond types): calls `cada` on each of its rows. Without
    // progress to show the lines are written as they come; with it they are kept until the
    // count is known, then written, each row's with its number and the count.
    void lista(const QString& fase, const QString& sql, const Params& p, const std::function<void(db::Query&)>& cada)
    {
        db::Query q = abrir(m_tx, sql, p);
        if (!m_o.progresso) {
            while (q.next())
                cada(q);
            return;
        }
        std::vector<QStringList> porLinha;
        {
            QStringList linhas;
            struct Desvio
            {
                QStringList*& alvo;
                ~Desvio() { alvo = nullptr; }
            } desvio {m_guardadas};
            m_guardadas = &linhas;
            while (q.next()) {
                cada(q);
                porLinha.push_back(std::move(linhas));
                linhas.clear();
            }
        }
        const int total = int(porLinha.size());
        int n = 0;
        for (const QStringList& linhas : porLinha) {
            for (const QString& l : linhas)
                m_w.write(l);
            progresso(fase, ++n, total);
        }
    }
    // Opens the run's long reads ahead, before anything else is read: each is read on a
    // connection of its own while the run works on the reads before it (the plain reads where
    // the transaction cannot have them read ahead).
    void abrirLeiturasLongas();
    // Reads the month's rows into `r`; `doGrupo` says whether a row's post, bond type, organ,
    // budget unit and sector are in their registers.
    void lerLinhasDoMes(const QString& letra, LinhasDoMes& r, const std::function<bool(const LinhaFixa&)>& doGrupo);
    // Puts the month's marks and the court rows together with the questions of every bond
    // (perguntar) and the structures of the rows outside the filter's: those of the filter's
    // registrations go to `r.estruturasDoFiltro`; each bond's marks that hold something, to
    // `respostas`.
    void respostasDasMarcas(LinhasDoMes& r, sys::OrdenacaoExterna<marca::PorPessoa>& respostas);
    // How many payroll types of the row's letter a join with their register gives it: with
    // `comReajuste`, of the row's kind of thirteenth or any for a row of kind "R"; with
    // `soMesmoDecimo`, of the row's kind of thirteenth only.
    int tiposDeFolha(const Letras& c, bool comReajuste, bool soMesmoDecimo) const
    {
        int n = 0;
        for (const auto& [codigo, decimo] : m_tiposFolha) {
            if (codigo != data::semBrancosFinais(c.tipo))
                continue;
            const bool mesmoDecimo = !decimo.isNull() && data::semBrancosFinais(decimo.toString()) == data::semBrancosFinais(c.decimo);
            if (comReajuste && !mesmoDecimo && data::semBrancosFinais(c.decimo) != u"R")
                continue;
            if (soMesmoDecimo && !mesmoDecimo)
                continue;
            ++n;
        }
        return n;
    }
    // Of a row's short texts, tiposDeFolha with and without `comReajuste` (they depend on
    // nothing else of the row), each worked out once.
    std::pair<int, int> tiposDaLetra(const Letras& c, bool soMesmoDecimo) const
    {
        if (!c.tipos)
            c.tipos.emplace(tiposDeFolha(c, true, soMesmoDecimo), tiposDeFolha(c, false, soMesmoDecimo));
        return *c.tipos;
    }
    QString id(const db::Query& q, const char* numerado, const char* codigo) const
    {
        return m_o.numerado ? t(q, numerado) : t(q, codigo);
    }

    db::Transaction& m_tx;
    const OpcoesPortal& m_o;
    // The long reads, opened by abrirLeiturasLongas and taken, each once, where the run reads
    // them: the month's pay rows, the court rows, the dependants, the bonds, the persons and the
    // month's vacations.
    std::optional<db::Query> m_folhaDoMes, m_tribunal, m_dependentes, m_vinculosFuncionario, m_pessoas, m_ferias;
    textfile::Writer& m_w;
    TGeradorPortalRH m_g;
    QHash<std::int64_t, Evento> m_eventos;                   // the event register
    std::vector<std::pair<QString, db::Value>> m_tiposFolha; // letter and kind of thirteenth
    int m_linhas = 0;
    int m_linhasK = 0;
    QStringList* m_guardadas = nullptr; // a list's lines, kept while its rows are read
    int m_totalProgresso = 0;
    QString m_sufixoProgresso, m_textoProgresso;
};

// A bond's questions for its marks (marca::kPergunta): by its registration as the bonds' blocks
// key it (none: empty), and without trailing blanks; one when both keys are the same text.
void perguntar(LinhasDoMes& r, QByteArray& bytes, const QString& matricula, const marca::Pessoa& pessoa);

} // namespace portalrun_impl
} // namespace integration
