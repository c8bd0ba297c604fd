/*
 * Answers what a payslip needs beyond its pay rows: contribution and tax bases, names behind
 * codes, dependants, vacations, leaves, margin and messages. Instead of a query per payslip, the
 * first question about a payroll, month or interval usually reads the rows of its bonds together
 * and keeps them in Impl's maps, and later questions are lookups. The small registers are loaded
 * once by registros(), which has to run before a register map or the tax settings are used.
 * Payroll sums go through two stages: somasFolha() reads and indexes them, then folha() takes the
 * income-tax deductions, and bases() builds its answer from that. Nothing kept is read again, so
 * rows changed after the first question do not show in the same object.
 */
#include "payslips/FigurasContraCheque.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ImpostosMotor.h"
#include "calculation/TabelasImpostos.h"
#include "data/FuncaoGeral.h"
#include "data/SomasSinalizadas.h"
#include "payslips/MensagensContraCheque.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>

namespace payslips {

namespace figuras_detail {

// What bases() and aliquotaFgts() need of a bond type to decide whether FGTS is due and at what
// rate.
struct TipoVinculoFgts
{
    // Set only when CALC_FGTS, trimmed, is exactly "S".
    bool calcFgts = false;
    // A percentage, not a fraction: bases() turns it into a rate with sys::Rate::percent.
    sys::Currency aliquota;
};

// Values by a text key, held compactly for a long run: the keys in one pool, the
// entries sorted by key (no allocation per entry). The first value given for a key stays.
template <typename T>
class IndiceTexto
{
public:
    // Takes the keys in any order and with repeats; ordenar() sorts and removes the repeats later.
    void acrescentar(QStringView chave, const T& valor)
    {
        // The start is the pool's size before the key is appended, so this line must come first.
        // Into an empty pool, "123" gives start 0, length 3, and then "45" gives start 3, length
        // 2.
        m_entradas.push_back({quint32(m_pool.size()), quint32(chave.size()), valor});
        m_pool.append(chave);
    }
    // Sorts what was given; call once all is given, before looking up.
    void ordenar()
    {
        // The sort must be stable: equal keys keep the order they were given in, which is what
        // lets the first value win below.
        std::stable_sort(m_entradas.begin(), m_entradas.end(),
                         [this](const Entrada& a, const Entrada& b) { return chave(a) < chave(b); });
        // std::unique drops only neighbouring repeats and keeps the first of each run, so it
        // depends on the sort above. The dropped keys' text stays in the pool, unused.
        m_entradas.erase(std::unique(m_entradas.begin(), m_entradas.end(),
                                     [this](const Entrada& a, const Entrada& b) { return chave(a) == chave(b); }),
                         m_entradas.end());
        // Gives back the spare capacity left by growing, since an index stays in memory as long as
        // its owner does.
        m_entradas.shrink_to_fit();
        m_pool.squeeze();
    }
    // Binary search, correct only after ordenar(). The match is exact, with no trimming. The
    // pointer leads into the entries, so the caller may change the value in place, but adding or
    // sorting entries afterwards makes it invalid.
    T* achar(QStringView procurada)
    {
        auto it = std::lower_bound(m_entradas.begin(), m_entradas.end(), procurada,
                                   [this](const Entrada& e, QStringView k) { return chave(e) < k; });
        // lower_bound stops at the first key not below the one sought, which may be a different
        // key or the end; both mean "not found" and give null.
        return it != m_entradas.end() && chave(*it) == procurada ? &it->valor : nullptr;
    }
    // Hands each value by reference so that it can be changed; the key is a view into the pool and
    // must not be kept beyond the index.
    template <typename F>
    void paraCada(F&& f)
    {
        for (Entrada& e : m_entradas)
            f(chave(e), e.valor);
    }

private:
    // Holds a position rather than a view of the key, because the pool may move in memory while it
    // grows.
    struct Entrada
    {
        // Counted in QChars from the start of m_pool.
        quint32 inicio;
        quint32 tamanho;
        T valor;
    };
    // Builds the view on demand; it stays valid only while the pool is unchanged.
    QStringView chave(const Entrada& e) const { return QStringView(m_pool).mid(e.inicio, e.tamanho); }

    QString m_pool;
    std::vector<Entrada> m_entradas;
};

// Values by a number, sorted once given (the first value given for a number stays).
template <typename T>
class IndiceNumero
{
public:
    void acrescentar(std::int64_t chave, const T& valor) { m_entradas.push_back({chave, valor}); }
    void ordenar()
    {
        // Compares the number alone, so that repeats count as equal and the stable sort leaves
        // them in the order given.
        auto menor = [](const Entrada& a, const Entrada& b) { return a.chave < b.chave; };
        // Rows often arrive already in order, and then one pass replaces the sort.
        if (!std::is_sorted(m_entradas.begin(), m_entradas.end(), menor))
            std::stable_sort(m_entradas.begin(), m_entradas.end(), menor);
        // Needs the sorted order, and keeps the first of each run of equal numbers.
        m_entradas.erase(std::unique(m_entradas.begin(), m_entradas.end(),
                                     [](const Entrada& a, const Entrada& b) { return a.chave == b.chave; }),
                         m_entradas.end());
        m_entradas.shrink_to_fit();
    }
    // Needs ordenar() first, as a binary search does; null when the number is not held.
    const T* achar(std::int64_t procurada) const
    {
        auto it = std::lower_bound(m_entradas.begin(), m_entradas.end(), procurada,
                                   [](const Entrada& e, std::int64_t k) { return e.chave < k; });
        return it != m_entradas.end() && it->chave == procurada ? &it->valor : nullptr;
    }

private:
    struct Entrada
    {
        std::int64_t chave;
        T valor;
    };
    std::vector<Entrada> m_entradas;
};

// A person's birth date and where its PIS/PASEP and CPF lie in the persons' text pool.
struct PessoaCompacta
{
    QDate nascimento;
    // Where the PIS/PASEP begins in textosPessoas; the CPF follows it directly, at inicio +
    // tamanhoPis.
    quint32 inicio = 0;
    quint16 tamanhoPis = 0;
    quint16 tamanhoCpf = 0;
};

// A person's dependants counted for one competence.
struct DependentesContados
{
    // The count NumDepend gives with "S"; sf is the one with "N". Both are capped at 65535 when
    // stored.
    quint16 ir = 0;
    quint16 sf = 0;
};

// What a payslip prints of its bond's sums in one payroll: the flagged sums with the
// income-tax deductions already taken (kept compact: a long run holds one per bond).
struct SomasVinculo
{
    // Still includes the thirteenth's part, as pm does; bases() subtracts it for the month's base
    // but keeps it for FGTS.
    sys::Currency inss;
    sys::Currency ir;           // the IR sum as flagged
    sys::Currency irrf;         // the month's IR sum less the deductions, never below 0 (once they are taken)
    sys::Currency irDeducoes;   // the legal deductions inside the month's IR sum
    sys::Currency pm;
    // The thirteenth's part of the INSS and own-scheme sums (a rescission's, taxed apart).
    sys::Currency inssDecimo;
    sys::Currency irDecimo;
    sys::Currency pmDecimo;
    sys::Currency salarioBase;  // the first 'SB' row, 0 without one
    // Rows that count for the own scheme. With none, bases() leaves that base at its default, even
    // when a fixed one is configured.
    int linhasPm = 0;
    // Tells a base salary of zero that was read from one never read, so that a second 'SB' row
    // cannot replace a first one of zero.
    bool temSalarioBase = false;
};

// One payroll of the run (year, month, payroll type).
struct FolhaCarregada
{
    IndiceTexto<SomasVinculo> vinculos; // by bond
    // False as somasFolha() builds it and true once folha() has run; without it, a second call
    // would subtract the deductions again.
    bool deducoes = false;              // the income-tax deductions taken
};

// The months of the thirteenth of a year up to a month.
struct MesesDecimo
{
    IndiceTexto<int> meses;        // by bond: months with rows of events that count for it
    int ultimoMes = 0;             // latest normal payroll's month of the year, 0 without one
    // Only the presence of the key is asked; the char carries no information.
    IndiceTexto<char> noUltimoMes; // bonds with rows in that payroll
};

// Month "13" is a payroll month and not a calendar one, so dependants are counted as in December;
// other months pass unchanged.
QString mesCalendario(const QString& mes) { return mes == u"13" ? QStringLiteral("12") : mes; }

} // namespace figuras_detail
using namespace figuras_detail;

// State of one run. The per-payroll and per-month caches are std::map because inserting into one
// does not move its other elements: references returned by folha(), contagens() or mensagens()
// stay valid while further payrolls are loaded.
struct FigurasContraCheque::Impl
{
    // Held by reference: the transaction must outlive this object, since reads happen as late as
    // the first question that needs them.
    db::Transaction& tx;
    // When set, the reads built with daPessoa() and the loaders given this value are narrowed to
    // one person.
    std::optional<std::int64_t> pessoa;
    int pessoasPorBloco;
    // Statements run so far. abrir() counts its own; loaders that run statements elsewhere report
    // theirs or are added by hand.
    int comandos = 0;

    bool registrosLidos = false;
    QString adicionalNoturno, falta, d13Salario;
    QHash<QString, QString> tiposFolha;
    QHash<std::int64_t, QString> cargos;
    QHash<std::int64_t, QString> niveis;
    QHash<std::int64_t, sys::Currency> salariosNivel;
    QHash<std::int64_t, QString> tiposAts;
    QHash<std::int64_t, QString> classesNivel;
    QHash<std::int64_t, QString> numerosSetor;
    QHash<std::int64_t, QString> regimes;
    // A percentage; stays zero when PARAMS_SYSTEM has no row or holds null there.
    sys::Currency percentualMargem;
    std::map<QString, QHash<QString, sys::Currency>> margens; // by payroll, then bond
    std::map<QString, std::vector<MensagemCC>> mensagens;       // by payroll
    QHash<std::int64_t, TipoVinculoFgts> tiposVinculo;
    bool pessoasLidas = false;
    IndiceNumero<PessoaCompacta> pessoas;
    QString textosPessoas; // every person's PIS/PASEP and CPF, one after another
    std::unique_ptr<calculation::DadosImpostos> impostos; // settings and tables, without bonds or dependants
    std::map<QString, IndiceNumero<DependentesContados>> dependentes; // by year and calendar month

    std::map<QString, FolhaCarregada> folhas;        // by year, month and type
    // The thirteenth's income-tax bases (BASES) of a payroll, by year, month and type, then bond.
    std::map<QString, QHash<QString, sys::Currency>> basesDecimo;
    std::map<QString, MesesDecimo> decimos;          // by year and month
    std::map<QString, QHash<QString, std::pair<QDate, QDate>>> ferias; // by year and month, then bond
    // By interval, then bond: the first covering leave's T_AFAST and COD_AFAST.
    std::map<QString, QHash<QString, std::pair<QString, QString>>> afastamentos;

    Impl(db::Transaction& t, std::optional<std::int64_t> p, int bloco) : tx(t), pessoa(p), pessoasPorBloco(bloco) {}

    std::pair<QString, QString> afastamento(const QString& matricula, const QString& ini, const QString& fim);

    // Returns the query already executed, for the caller to walk. Each name in params needs its
    // placeholder in the SQL, which for the person means using daPessoa() and ligarPessoa()
    // together.
    db::Query abrir(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        db::Query q(tx, sql);
        for (const auto& [nome, valor] : params)
            q.bind(nome, valor);
        q.execute();
        // Counted after execute(), so a statement that raises is not included.
        ++comandos;
        return q;
    }

    // " AND <coluna> = :PESSOA" when the run is one person's.
    QString daPessoa(const QString& coluna) const
    {
        // Appended to a statement that already has a WHERE. The column goes into the SQL as text,
        // so it must be a constant of this code and not input.
        return pessoa ? QStringLiteral(" AND ") + coluna + QStringLiteral(" = :PESSOA") : QString();
    }
    // The counterpart of daPessoa(): adds the PESSOA value under the same condition, so that
    // placeholder and parameter are either both there or both absent.
    void ligarPessoa(std::vector<std::pair<QString, db::Value>>& p) const
    {
        if (pessoa)
            p.emplace_back(QStringLiteral("PESSOA"), *pessoa);
    }

    // Loads the settings and small registers in one go, on the first call. Methods that read these
    // maps call it first, directly or through somasFolha().
    void registros()
    {
        if (registrosLidos)
            return;
        registrosLidos = true;
        {
            // The row with the lowest CODIGO supplies the settings when there are several.
            db::Query q = abrir(QStringLiteral("SELECT FIRST 1 ADCIONAL_NOTURNO, FALTA, D13_SALARIO, MARGEM_CONSIG_PERC "
                                               "FROM PARAMS_SYSTEM ORDER BY CODIGO"));
            if (q.next()) {
                adicionalNoturno = q.value(0).toString().trimmed();
                falta = q.value(1).toString().trimmed();
                d13Salario = q.value(2).toString().trimmed();
                percentualMargem = q.value(3).isNull() ? sys::Currency() : q.value(3).toCurrency();
            }
        }
        {
            // Ordered by CODIGO so that, with the contains() test below, the lowest code names a
            // type that appears more than once.
            db::Query q = abrir(QStringLiteral("SELECT COD_TIPO, NOME FROM TIPOS_FOLHA ORDER BY CODIGO"));
            while (q.next()) {
                const QString tipo = q.value(0).toString().trimmed();
                if (!tiposFolha.contains(tipo))
                    tiposFolha.insert(tipo, q.value(1).toString());
            }
        }
        {
            db::Query q = abrir(QStringLiteral("SELECT CODIGO, NOME FROM CARGOS"));
            while (q.next())
                cargos.insert(q.value(0).toInt(), q.value(1).toString());
        }
        {
            // The LEFT JOIN keeps a salary level that has no class; an inner join would lose its
            // reference and salary as well.
            db::Query q = abrir(QStringLiteral("SELECT N.CODIGO, N.REF, C.NOME, N.SALARIO FROM NIVEL_SALARIO N "
                                               "LEFT JOIN CLASSES C ON C.CODIGO = N.CD_CLASSE"));
            while (q.next()) {
                niveis.insert(q.value(0).toInt(), q.value(1).toString());
                classesNivel.insert(q.value(0).toInt(), q.value(2).toString());
                // A null salary is left out rather than stored as zero, so salarioNivel() can
                // answer "none" instead of 0.00.
                if (!q.value(3).isNull())
                    salariosNivel.insert(q.value(0).toInt(), q.value(3).toCurrency());
            }
        }
        {
            db::Query q = abrir(QStringLiteral("SELECT CODIGO, CALC_FGTS, ALIQ_FGTS, REG_PREV, TIPO_ATS FROM VINCULOS"));
            while (q.next()) {
                tiposVinculo.insert(q.value(0).toInt(),
                                    {q.value(1).toString().trimmed() == u"S", q.value(2).toCurrency()});
                regimes.insert(q.value(0).toInt(), q.value(3).toString().trimmed());
                tiposAts.insert(q.value(0).toInt(), q.value(4).toString().trimmed());
            }
        }
        {
            // In SQL a null operand makes the whole concatenation null, hence the COALESCE on each
            // part: organ '01', no unit number and sector '003' give '01003'. A sector without its
            // unit or organ gets no entry, and numeroSetor() answers with empty text.
            db::Query q = abrir(QStringLiteral(
                "SELECT S.CODIGO, COALESCE(O.NUM_ORGAO, '') || COALESCE(U.NUM_UO, '') || COALESCE(S.NUM_SETOR, '') "
                "FROM SETOR S JOIN UNID_ORC U ON U.CODIGO = S.CD_UNID_ORC JOIN ORGAO O ON O.CODIGO = U.CD_ORGAO"));
            while (q.next())
                numerosSetor.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        }
        calculation::CargaImpostos carga(tx);
        // folha() dereferences this pointer, so it must be filled before any payroll's deductions
        // are taken; somasFolha() sees to that by calling registros().
        impostos = std::make_unique<calculation::DadosImpostos>(carga.registros());
        comandos += carga.comandos();
    }

    // The persons' birth date, PIS/PASEP and CPF, read when a payslip first asks.
    void lerPessoas()
    {
        if (pessoasLidas)
            return;
        pessoasLidas = true;
        std::vector<std::pair<QString, db::Value>> p;
        ligarPessoa(p);
        // "WHERE 1 = 1" is there so that the optional person condition, which begins with AND, can
        // follow it.
        db::Query q = abrir(QStringLiteral("SELECT MATRICULA, DATANASC, PIS_PASEP, CPF FROM FUNCIONARIO WHERE 1 = 1")
                                + daPessoa(QStringLiteral("MATRICULA")),
                            p);
        while (q.next()) {
            const QString pis = q.value(2).toString(), cpf = q.value(3).toString();
            // Lengths are stored in 16 bits, so longer text is cut to 65535 characters. The same
            // length is used for the append, which keeps the positions in step.
            const auto tamanho = [](const QString& t) { return quint16(std::min<qsizetype>(t.size(), 0xFFFF)); };
            // The start is taken before either text is appended. With 11 characters each for
            // PIS/PASEP and CPF, the first person starts at 0 and the second at 22.
            PessoaCompacta pc{q.value(1).toDate(), quint32(textosPessoas.size()), tamanho(pis), tamanho(cpf)};
            textosPessoas.append(QStringView(pis).left(pc.tamanhoPis));
            textosPessoas.append(QStringView(cpf).left(pc.tamanhoCpf));
            pessoas.acrescentar(q.value(0).toInt(), pc);
        }
        // pessoa() looks persons up by binary search, so the index must be sorted before the first
        // lookup.
        pessoas.ordenar();
        textosPessoas.squeeze();
    }

    // A payroll's flagged sums of every bond with rows.
    FolhaCarregada& somasFolha(const QString& ano, const QString& mes, const QString& tipo)
    {
        // Year, month and type run together, such as "202403N" for the normal payroll of March
        // 2024.
        const QString chave = ano + mes + tipo;
        auto it = folhas.find(chave);
        if (it != folhas.end())
            return it->second;
        // Not needed for the sums themselves, but folha() uses the tax settings loaded here.
        registros();
        FolhaCarregada f;
        bool ordenada = false; // the sums come first, the base salaries after them
        // Two callbacks fill the index: the first adds a bond's sums, the second sets the base
        // salary on a bond already added.
        data::lerSomasSinalizadasFolha(
            tx, ano, mes, tipo, pessoa, &comandos,
            [&](const QString& matricula, const data::SomasSinalizadas& s) {
                // The payslip's income-tax base is the month's: the thirteenth a rescission pays is taxed apart.
                SomasVinculo v;
                v.inss = s.inss;
                v.ir = s.ir;
                // With an IR sum of 5000.00, of which 1000.00 is the thirteenth's, this starts at
                // 4000.00. It may be negative here; folha() subtracts the deductions and raises it
                // to zero where needed.
                v.irrf = s.ir - s.irDecimo;
                v.irDeducoes = s.irDeducoes - s.irDeducoesDecimo;
                v.pm = s.pm;
                v.inssDecimo = s.inssDecimo;
                v.irDecimo = s.irDecimo;
                v.pmDecimo = s.pmDecimo;
                v.linhasPm = s.linhasPm;
                f.vinculos.acrescentar(matricula, v);
            },
            [&](const QString& matricula, sys::Currency salario) {
                // achar() needs a sorted index, so the first base salary closes the adding of
                // sums. Sums added after this point would not be found reliably.
                if (!ordenada) {
                    f.vinculos.ordenar();
                    ordenada = true;
                }
                SomasVinculo* v = f.vinculos.achar(matricula);
                // A base salary of a bond without sums in this payroll is ignored, and only the
                // first one of a bond is kept.
                if (v && !v->temSalarioBase) {
                    v->salarioBase = salario;
                    v->temSalarioBase = true;
                }
            });
        // A payroll without any base salary row never reached the sort above, and its index still
        // has to be sorted for the lookups.
        if (!ordenada)
            f.vinculos.ordenar();
        // Stored only once it is completely read, so a read that raises leaves no half-filled
        // payroll in the cache.
        return folhas.emplace(chave, std::move(f)).first->second;
    }

    // The income-tax bases the tax on the thirteenth took in a payroll, read once.
    const QHash<QString, sys::Currency>& basesIrrfDecimo(const QString& ano, const QString& mes, const QString& tipo)
    {
        const QString chave = ano + mes + tipo;
        auto it = basesDecimo.find(chave);
        if (it != basesDecimo.end())
            return it->second;
        QHash<QString, sys::Currency> porVinculo;
        // Reads the whole payroll even when the run is one person's; the answer is picked by bond
        // afterwards.
        db::Query q = abrir(QStringLiteral("SELECT MATRICULA, BASE_IRRF FROM BASES WHERE ANO = :ANO AND MES = :MES "
                                           "AND TIPO_FOL = :TIPO"),
                            {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipo}});
        // Null bases are skipped, so such a bond gets the same default as one without a row.
        while (q.next())
            if (!q.value(1).isNull())
                porVinculo.insert(q.value(0).toString().trimmed(), q.value(1).toCurrency());
        return basesDecimo.emplace(chave, std::move(porVinculo)).first->second;
    }

    // A payroll's figures with the bonds' income-tax deductions taken from their IR
    // sums, a block of persons at a time.
    FolhaCarregada& folha(const QString& ano, const QString& mes, const QString& tipo)
    {
        // A reference to the cached payroll: the deductions change the kept sums in place, and
        // later calls see the result.
        FolhaCarregada& f = somasFolha(ano, mes, tipo);
        if (f.deducoes)
            return f;
        f.deducoes = true;
        // The tax calculation takes the type as one letter: the first, or "N" when the type is
        // empty.
        const QChar tipoFolha = tipo.isEmpty() ? QChar(u'N') : tipo.at(0);
        calculation::CargaImpostos carga(tx);
        // Only one block of bonds and its tax data is handed over at a time, which bounds the
        // memory a long run needs; the payroll's own sums stay loaded throughout.
        carga.vinculosEmBlocos(*impostos, pessoa, pessoasPorBloco, [&](const calculation::DadosImpostos& bloco) {
            QStringList comLinhas;
            QHash<QString, sys::Currency> deducoesEventos;
            // Restricts the block to bonds with sums in this payroll, the only ones that have an
            // IR sum to reduce.
            for (auto v = bloco.vinculos.cbegin(); v != bloco.vinculos.cend(); ++v)
                if (const SomasVinculo* s = f.vinculos.achar(v.key())) {
                    comLinhas << v.key();
                    // The legal deductions already inside the month's IR sum are passed along, so
                    // the calculation can take them into account.
                    deducoesEventos.insert(v.key(), s->irDeducoes);
                }
            const QHash<QString, sys::Currency> deducoes =
                calculation::DeducoesIRRFFolha(bloco, ano, mes, tipoFolha, comLinhas, deducoesEventos);
            for (auto d = deducoes.cbegin(); d != deducoes.cend(); ++d) {
                SomasVinculo* v = f.vinculos.achar(d.key());
                // Floored at zero: 4000.00 less 600.00 gives 3400.00, while 500.00 less 600.00
                // gives 0.00 and not -100.00.
                v->irrf = std::max(v->irrf - d.value(), sys::Currency());
            }
        });
        comandos += carga.comandos();
        // A bond whose registration the bonds' register does not hold has no deductions.
        f.vinculos.paraCada([](QStringView, SomasVinculo& v) { v.irrf = std::max(v.irrf, sys::Currency()); });
        return f;
    }

    // The persons' dependants counted for a competence (month 13 as December).
    const IndiceNumero<DependentesContados>& contagens(const QString& ano, const QString& mes)
    {
        // Months "12" and "13" of a year become the same key, so they share one count and one
        // read.
        const QString mesCal = mesCalendario(mes);
        auto it = dependentes.find(ano + mesCal);
        if (it != dependentes.end())
            return it->second;
        // An invalid competence is refused as the count refuses it, with or without dependants.
        calculation::NumDepend(std::vector<calculation::DependenteImposto>{}, mesCal, ano, QStringLiteral("S"));
        IndiceNumero<DependentesContados> porPessoa;
        calculation::CargaImpostos carga(tx);
        carga.dependentesPorPessoa(pessoa, [&](std::int64_t p, const std::vector<calculation::DependenteImposto>& deps) {
            // The same dependants are counted twice under different rules: "S" for income tax, "N"
            // for the family allowance.
            const int ir = calculation::NumDepend(deps, mesCal, ano, QStringLiteral("S"));
            const int sf = calculation::NumDepend(deps, mesCal, ano, QStringLiteral("N"));
            // Persons with both counts at zero are not stored; dependentes() answers 0 for a
            // person it does not find.
            if (ir || sf)
                porPessoa.acrescentar(p, {quint16(std::min(ir, 0xFFFF)), quint16(std::min(sf, 0xFFFF))});
        });
        comandos += carga.comandos();
        porPessoa.ordenar();
        return dependentes.emplace(ano + mesCal, std::move(porPessoa)).first->second;
    }
};

// Runs no statement: each read waits for the first question that needs it.
FigurasContraCheque::FigurasContraCheque(db::Transaction& tx, std::optional<std::int64_t> pessoa, int pessoasPorBloco)
    : d(std::make_unique<Impl>(tx, pessoa, pessoasPorBloco))
{
}

// Defined here, where Impl is complete, because std::unique_ptr cannot destroy an incomplete type.
FigurasContraCheque::~FigurasContraCheque() = default;

// Like falta() and d13Salario(), a trimmed value of the settings row, empty when there is no such
// row.
QString FigurasContraCheque::adicionalNoturno()
{
    d->registros();
    return d->adicionalNoturno;
}

QString FigurasContraCheque::falta()
{
    d->registros();
    return d->falta;
}

QString FigurasContraCheque::d13Salario()
{
    d->registros();
    return d->d13Salario;
}

// The stored types are trimmed, so the one asked for is trimmed too; an unknown type gives empty
// text.
QString FigurasContraCheque::nomeTipoFolha(const QString& tipo)
{
    d->registros();
    return d->tiposFolha.value(tipo.trimmed());
}

// An unknown code gives empty text, not an error; refNivel(), classeNivel() and numeroSetor() do
// the same.
QString FigurasContraCheque::nomeCargo(std::int64_t codigo)
{
    d->registros();
    return d->cargos.value(codigo);
}

QString FigurasContraCheque::refNivel(std::int64_t codigo)
{
    d->registros();
    return d->niveis.value(codigo);
}

// Finds the person in the compact index and cuts the two texts out of the shared pool. The answer
// holds its own strings, so it does not depend on the pool. An unknown code gives nullopt.
std::optional<DadosPessoa> FigurasContraCheque::pessoa(std::int64_t codigo)
{
    d->registros();
    d->lerPessoas();
    const PessoaCompacta* p = d->pessoas.achar(codigo);
    if (!p)
        return std::nullopt;
    // With start 22 and lengths 11 and 11, the PIS/PASEP is characters 22 to 32 and the CPF 33 to
    // 43.
    return DadosPessoa{p->nascimento, d->textosPessoas.mid(p->inicio, p->tamanhoPis),
                       d->textosPessoas.mid(p->inicio + p->tamanhoPis, p->tamanhoCpf)};
}

// Splits a bond's kept sums into the month's bases and those of a thirteenth paid in the same
// payroll. The deductions are already taken by folha(), so the IR base is copied as it stands.
// fixarBasePm "S" replaces the own-scheme base by basePm.
BasesContraCheque FigurasContraCheque::bases(const QString& ano, const QString& mes, const QString& tipoFolha,
                                             const QString& matricula, std::int64_t tipoVinculo,
                                             const QString& fixarBasePm, sys::Currency basePm)
{
    FolhaCarregada& f = d->folha(ano, mes, tipoFolha);
    BasesContraCheque b;
    const SomasVinculo* achada = f.vinculos.achar(matricula);
    // A bond without rows in the payroll goes on with zero sums, so the code below needs no
    // separate case for it.
    const SomasVinculo s = achada ? *achada : SomasVinculo{};
    // The fixed own-scheme base stands only where some item counts for the scheme.
    if (s.linhasPm > 0)
        b.pm = fixarBasePm.trimmed() == u"S" ? basePm : s.pm - s.pmDecimo;
    // The month's contribution base: a rescission's thirteenth has its own (its ID or PS row).
    b.inss = s.inss - s.inssDecimo;
    b.inssDecimo = s.inssDecimo;
    // The bond types are loaded by now, because folha() reaches registros() the first time it
    // loads a payroll.
    const auto tv = d->tiposVinculo.constFind(tipoVinculo);
    if (tv != d->tiposVinculo.cend() && tv->calcFgts && tv->aliquota > sys::Currency()) {
        // FGTS is due on the thirteenth too: its base keeps it.
        b.fgts = true;
        b.baseFgts = s.inss;
        // With an INSS sum of 3000.00 and a rate of 8, the FGTS is 240.00. A rate of zero never
        // gets here and leaves fgts unset.
        b.valorFgts = s.inss * sys::Rate::percent(tv->aliquota);
    }
    b.irrf = s.irrf;
    b.salario = s.salarioBase;
    // Any one of the three sums is enough: a thirteenth may count for one contribution and not for
    // another.
    b.decimo = !s.inssDecimo.isZero() || !s.irDecimo.isZero() || !s.pmDecimo.isZero();
    if (b.decimo) {
        // The same condition as for the month's base: without rows that count for the scheme there
        // is no own-scheme base.
        if (s.linhasPm > 0)
            b.pmDecimo = s.pmDecimo;
        // Asked only for a bond with a thirteenth, so a payroll where none has one never reads
        // BASES.
        b.irrfDecimo = d->basesIrrfDecimo(ano, mes, tipoFolha).value(matricula.trimmed());
    }
    return b;
}

// The first question of a month counts the dependants for the whole run. Month "13" of 2024 is
// answered from the December 2024 count.
int FigurasContraCheque::dependentes(std::int64_t pessoa, const QString& ano, const QString& mes, bool ir)
{
    const DependentesContados* c = d->contagens(ano, mes).achar(pessoa);
    return c ? (ir ? c->ir : c->sf) : 0;
}

std::optional<std::pair<QDate, QDate>> FigurasContraCheque::ferias(const QString& ano, const QString& mes,
                                                                   const QString& matricula)
{
    // Vacations are read by competence (when a line first asks); the payroll type does not narrow them.
    auto f = d->ferias.find(ano + mes);
    // An empty result is kept as well, so a month without vacations is read only once.
    if (f == d->ferias.end()) {
        QHash<QString, std::pair<QDate, QDate>> porVinculo;
        std::vector<std::pair<QString, db::Value>> p{{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
        d->ligarPessoa(p);
        db::Query q = d->abrir(QStringLiteral("SELECT MATRICULA, INIAQUIS, FIMAQUISI FROM FERIAS "
                                              "WHERE ANO_REF = :ANO AND MES_REF = :MES")
                                   + d->daPessoa(QStringLiteral("CD_FUNCIONA"))
                                   + QStringLiteral(" ORDER BY MATRICULA, CODIGO"),
                               p);
        while (q.next()) {
            const QString m = q.value(0).toString().trimmed();
            // The rows come ordered by CODIGO within a bond, so the vacation with the lowest code
            // stays.
            if (!porVinculo.contains(m))
                porVinculo.insert(m, {q.value(1).toDate(), q.value(2).toDate()});
        }
        f = d->ferias.emplace(ano + mes, std::move(porVinculo)).first;
    }
    // The keys were trimmed when stored and matricula is compared as given, so it must come
    // without padding.
    auto it = f->second.constFind(matricula);
    if (it == f->second.cend())
        return std::nullopt;
    return *it;
}

// Gathers three facts per bond and leaves the result to FuncaoGeral::QtdeMesesDecimo: the months
// with rows that count for the thirteenth, the year's latest normal payroll month, and whether the
// bond has rows in it.
int FigurasContraCheque::mesesDecimo(const QString& ano, const QString& mes, const QString& matricula)
{
    const QString chave = ano + mes;
    auto it = d->decimos.find(chave);
    if (it == d->decimos.end()) {
        MesesDecimo m;
        std::vector<std::pair<QString, db::Value>> p{{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}};
        d->ligarPessoa(p);
        {
            // DISTINCT makes a month count once however many rows or payroll types it has: rows in
            // months 01, 01 and 02, asked for up to 03, give 2.
            db::Query q = d->abrir(
                QStringLiteral("SELECT F.MATRICULA, COUNT(DISTINCT F.MES_REF) FROM FOLHA F "
                               "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE P.ACUM_13SALARIO = 'S' "
                               "AND F.ANO_REF = :ANO AND F.MES_REF <= :MES")
                    + d->daPessoa(QStringLiteral("F.CD_FUNCIONA")) + QStringLiteral(" GROUP BY F.MATRICULA"),
                p);
            while (q.next())
                m.meses.acrescentar(q.value(0).toString().trimmed(), int(q.value(1).toInt()));
            m.meses.ordenar();
        }
        QString ultimo;
        {
            // Taken over all persons and the whole year, even in a run for one person or when mes
            // is earlier: it is the payroll's latest month, not the bond's.
            db::Query q = d->abrir(QStringLiteral("SELECT MAX(MES_REF) FROM FOLHA WHERE ANO_REF = :ANO AND TIPOFOLHA = 'N'"),
                                   {{QStringLiteral("ANO"), ano}});
            if (q.next())
                ultimo = q.value(0).toString().trimmed();
        }
        // An empty maximum means the year has no normal payroll; ultimoMes then stays 0 and no
        // bond is marked.
        if (!ultimo.isEmpty()) {
            m.ultimoMes = ultimo.toInt();
            std::vector<std::pair<QString, db::Value>> pu{{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), ultimo}};
            d->ligarPessoa(pu);
            db::Query q = d->abrir(QStringLiteral("SELECT DISTINCT MATRICULA FROM FOLHA WHERE ANO_REF = :ANO "
                                                  "AND MES_REF = :MES AND TIPOFOLHA = 'N'")
                                       + d->daPessoa(QStringLiteral("CD_FUNCIONA")),
                                   pu);
            while (q.next())
                m.noUltimoMes.acrescentar(q.value(0).toString().trimmed(), 1);
        }
        m.noUltimoMes.ordenar();
        it = d->decimos.emplace(chave, std::move(m)).first;
    }
    MesesDecimo& m = it->second;
    const int* meses = m.meses.achar(matricula);
    if (m.ultimoMes == 0)
        return FuncaoGeral::QtdeMesesDecimo(meses ? *meses : 0, 0, false);
    // A bond without counting rows goes in with 0 months; it may still have rows in the latest
    // payroll, so that is looked up separately.
    return FuncaoGeral::QtdeMesesDecimo(meses ? *meses : 0, m.ultimoMes, m.noUltimoMes.achar(matricula) != nullptr);
}

// Shares one cached read with codigoAfastamento(), so asking for both values of the same interval
// costs a single statement.
QString FigurasContraCheque::afastamento(const QString& matricula, const QString& ini, const QString& fim)
{
    return d->afastamento(matricula, ini, fim).first;
}

QString FigurasContraCheque::codigoAfastamento(const QString& matricula, const QString& ini, const QString& fim)
{
    return d->afastamento(matricula, ini, fim).second;
}

// Finds the leave that covers the first or the last month of the interval. Year and month are
// compared as joined text, "202403" style, which sorts by date only while the year has four digits
// and the month two. A leave from 202401 to 202403 therefore matches an interval that begins at
// 202403.
std::pair<QString, QString> FigurasContraCheque::Impl::afastamento(const QString& matricula, const QString& ini,
                                                                  const QString& fim)
{
    const QString chave = ini + u'-' + fim;
    auto it = afastamentos.find(chave);
    if (it == afastamentos.end()) {
        QHash<QString, std::pair<QString, QString>> porVinculo;
        std::vector<std::pair<QString, db::Value>> p{{QStringLiteral("INI"), ini}, {QStringLiteral("FIM"), fim}};
        ligarPessoa(p);
        // The joins filter too: a leave whose employee, bond or post is not found is left out. The
        // CASTs give the parameters a text type to compare with the joined columns.
        db::Query q = abrir(
            QStringLiteral("SELECT A.MATRICULA, A.T_AFAST, A.COD_AFAST FROM AFASTAMENTO A "
                           "JOIN FUNCIONARIO FU ON FU.MATRICULA = A.CD_FUNCIONA "
                           "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = A.MATRICULA "
                           "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
                           "WHERE (CAST(:INI AS VARCHAR(6)) BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM "
                           "OR CAST(:FIM AS VARCHAR(6)) BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM)")
                + daPessoa(QStringLiteral("A.CD_FUNCIONA")) + QStringLiteral(" ORDER BY A.MATRICULA, A.CODIGO"),
            p);
        while (q.next()) {
            const QString m = q.value(0).toString().trimmed();
            // The leave with the lowest CODIGO wins when several cover the interval.
            if (!porVinculo.contains(m))
                porVinculo.insert(m, {q.value(1).toString(), q.value(2).toString().trimmed()});
        }
        it = afastamentos.emplace(chave, std::move(porVinculo)).first;
    }
    // A bond without a covering leave gives a pair of empty texts, so neither public method can
    // tell it from a leave whose fields are empty.
    return it->second.value(matricula);
}

// Runs a statement on each call and keeps nothing, unlike mensagens(), which caches a payroll's
// messages.
QString FigurasContraCheque::mensagem(const QString& ano, const QString& mes, const QString& tipoFolha,
                                      std::int64_t tipoVinculo)
{
    // Added by hand because mensagemContraCheque() opens its own query and does not pass through
    // abrir().
    ++d->comandos;
    return mensagemContraCheque(d->tx, ano, mes, tipoFolha, tipoVinculo);
}

// Uses somasFolha() and not folha(), so no deductions are computed for it. ir is the sum as
// flagged, thirteenth included, whether or not folha() has run. Only four fields are filled; the
// others keep their defaults.
data::SomasSinalizadas FigurasContraCheque::somas(const QString& ano, const QString& mes, const QString& tipoFolha,
                                                  const QString& matricula)
{
    const SomasVinculo* s = d->somasFolha(ano, mes, tipoFolha).vinculos.achar(matricula);
    data::SomasSinalizadas r;
    if (s) {
        r.inss = s->inss;
        r.ir = s->ir;
        r.pm = s->pm;
        r.linhasPm = s->linhasPm;
    }
    return r;
}

// nullopt covers both an unknown level and one whose salary is null; a stored salary of zero is
// returned as zero.
std::optional<sys::Currency> FigurasContraCheque::salarioNivel(std::int64_t codigo)
{
    d->registros();
    const auto it = d->salariosNivel.constFind(codigo);
    return it == d->salariosNivel.cend() ? std::nullopt : std::optional<sys::Currency>(*it);
}

QString FigurasContraCheque::tipoAts(std::int64_t tipoVinculo)
{
    d->registros();
    return d->tiposAts.value(tipoVinculo);
}

// nullopt when the type is unknown or does not calculate FGTS. A rate of zero is returned as it
// is, whereas bases() treats it as no FGTS.
std::optional<sys::Currency> FigurasContraCheque::aliquotaFgts(std::int64_t tipoVinculo)
{
    d->registros();
    const auto tv = d->tiposVinculo.constFind(tipoVinculo);
    if (tv == d->tiposVinculo.cend() || !tv->calcFgts)
        return std::nullopt;
    return tv->aliquota;
}

QString FigurasContraCheque::classeNivel(std::int64_t codigo)
{
    d->registros();
    return d->classesNivel.value(codigo);
}

QString FigurasContraCheque::numeroSetor(std::int64_t codigo)
{
    d->registros();
    return d->numerosSetor.value(codigo);
}

QString FigurasContraCheque::regimePrevidencia(std::int64_t tipoVinculo)
{
    d->registros();
    return d->regimes.value(tipoVinculo);
}

// Computes the margin of the payroll's bonds at the first question. Loan instalments ('EC') stay
// out of the first sum and go to MargemConsig apart: counting credits of 3000.00, counting debits
// of 500.00 and an instalment of 200.00 give it 2500.00 and 200.00, plus the configured
// percentage.
sys::Currency FigurasContraCheque::margemConsignavel(const QString& ano, const QString& mes, const QString& tipoFolha,
                                                     const QString& matricula)
{
    // Must come before the figures are computed: the percentage used below is read there, and the
    // results are cached.
    d->registros();
    const QString chave = ano + mes + tipoFolha;
    auto it = d->margens.find(chave);
    if (it == d->margens.end()) {
        QHash<QString, sys::Currency> porVinculo;
        std::vector<std::pair<QString, db::Value>> p{
            {QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("TIPO"), tipoFolha}};
        d->ligarPessoa(p);
        // Per bond: what counts for the margin (loan instalments aside) and the instalments.
        db::Query q = d->abrir(
            QStringLiteral("SELECT F.MATRICULA, "
                           "SUM(CASE WHEN P.CPROV <> 'EC' AND P.AC_MARGEM_CONS = 'S' "
                           "THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END), "
                           "SUM(CASE WHEN P.CPROV = 'EC' THEN COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END) "
                           "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = :TIPO")
                + d->daPessoa(QStringLiteral("F.CD_FUNCIONA")) + QStringLiteral(" GROUP BY F.MATRICULA"),
            p);
        while (q.next())
            porVinculo.insert(q.value(0).toString().trimmed(),
                              FuncaoGeral::MargemConsig(q.value(1).toCurrency(), d->percentualMargem,
                                                        q.value(2).toCurrency()));
        it = d->margens.emplace(chave, std::move(porVinculo)).first;
    }
    // A bond without rows in the payroll gets the default amount, as QHash::value gives for a
    // missing key.
    return it->second.value(matricula.trimmed());
}

// The reference leads into the cache and stays valid as long as this object, also while other
// payrolls are loaded.
const std::vector<MensagemCC>& FigurasContraCheque::mensagens(const QString& ano, const QString& mes,
                                                              const QString& tipoFolha)
{
    const QString chave = ano + mes + tipoFolha;
    auto it = d->mensagens.find(chave);
    if (it == d->mensagens.end()) {
        ++d->comandos;
        it = d->mensagens.emplace(chave, mensagensCompetencia(d->tx, ano, mes, tipoFolha)).first;
    }
    return it->second;
}

int FigurasContraCheque::comandos() const { return d->comandos; }

// Compares whole numbers, not text: in "12, 3" the code 3 is found despite the blank, and 1 is not
// found inside 12. Empty parts are skipped.
bool listaTemVinculo(const QString& vinculos, std::int64_t codigo)
{
    for (const QString& parte : vinculos.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // toLongLong gives 0 for text that is no number, so without ok a part such as "x" would
        // match code 0. ok is tested last because the conversion sets it.
        if (parte.trimmed().toLongLong(&ok) == codigo && ok)
            return true;
    }
    return false;
}

// Walks the payroll's messages by CODIGO and returns the first whose list names the bond type,
// even if its text is empty; with no match the result is empty too.
QString mensagemContraCheque(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha,
                             std::int64_t tipoVinculo)
{
    db::Query q(tx, QStringLiteral("SELECT VINCULOS, MENSAGEM FROM MENSAGENS_CC WHERE ANO = :ANO AND MES = :MES "
                                   "AND TIPOFOLHA = :TIPO ORDER BY CODIGO"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes).bind(QStringLiteral("TIPO"), tipoFolha);
    q.execute();
    // The bond types are stored as a list inside a text column, so the match is made here row by
    // row and the reading stops at the first hit.
    while (q.next())
        if (listaTemVinculo(q.value(0).toString(), tipoVinculo))
            return q.value(1).toString();
    return {};
}

} // namespace payslips
