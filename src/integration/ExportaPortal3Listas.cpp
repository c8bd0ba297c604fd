// The portal run (Execucao::run): it calls the stages before it and is itself the last, the
// file written list after list. The opening records and the registers the lists name; the
// month's rows read (1Leitura) and the bonds walked beside their marks (2Marcas) into the
// employees, the dependants and the income-tax figures; then the lists from the bond types to
// the masters and items, and the closing records with their counts.
#include "integration/ExportaPortalEtapas.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/ImpostosMotor.h"
#include "data/SomasSinalizadas.h"
#include "integration/PortalReferencia.h"
#include "platform/db/ValueBytes.h"
#include "platform/system/RegistrosTemporarios.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace integration {
namespace portalrun_impl {
namespace {

// The persons whose bonds and dependants a block of the portal's run holds.
constexpr int kPessoasPorBloco = 2000;

// The income-tax deductions of a block's bonds with rows in the payroll of type `tipo`
// (`eventos`: their legal-deduction debits, by registration), added to `r`.
void deducoesDoBloco(const calculation::DadosImpostos& bloco, const QString& ano, const QString& mes,
                     const QString& tipo, const QHash<QString, sys::Currency>& eventos,
                     QHash<QString, sys::Currency>& r)
{
    QStringList comLinhas;
    for (auto v = bloco.vinculos.cbegin(); v != bloco.vinculos.cend(); ++v)
        if (eventos.contains(v.key()))
            comLinhas << v.key();
    if (!comLinhas.isEmpty())
        r.insert(calculation::DeducoesIRRFFolha(bloco, ano, mes, tipo.isEmpty() ? QChar(u'N') : tipo.at(0), comLinhas,
                                                eventos));
}

// The income-tax deductions of every bond with rows in the competence's payroll of
// type `tipo`, by registration: the flagged sums say which bonds have rows and what
// legal deductions their income-tax sums hold; the bonds and dependants are read a
// block of persons at a time, so memory stays flat however many bonds there are.
QHash<QString, sys::Currency> deducoesIrrfFolha(db::Transaction& tx, const calculation::DadosImpostos& base,
                                                const QString& ano, const QString& mes, const QString& tipo)
{
    QHash<QString, sys::Currency> eventos;
    data::lerSomasSinalizadasFolha(
        tx, ano, mes, tipo, std::nullopt, nullptr,
        [&](const QString& matricula, const data::SomasSinalizadas& s) { eventos.insert(matricula, s.irDeducoes); },
        [](const QString&, sys::Currency) {});
    QHash<QString, sys::Currency> r;
    if (eventos.isEmpty())
        return r;
    r.reserve(eventos.size());
    calculation::CargaImpostos carga(tx);
    carga.vinculosEmBlocos(base, std::nullopt, kPessoasPorBloco, [&](const calculation::DadosImpostos& b) {
        deducoesDoBloco(b, ano, mes, tipo, eventos, r);
    });
    return r;
}

// The texts of the registers' codes, each made once.
class TextosDeCodigos
{
public:
    QString operator()(std::int64_t codigo)
    {
        if (codigo < 0 || codigo >= kLimite)
            return QString::number(codigo);
        if (std::size_t(codigo) >= m_textos.size())
            m_textos.resize(std::size_t(codigo) + 1);
        QString& t = m_textos[std::size_t(codigo)];
        if (t.isNull())
            t = QString::number(codigo);
        return t;
    }

private:
    static constexpr std::int64_t kLimite = 1 << 16;
    std::vector<QString> m_textos;
};

// The last text of a column of a run of records: a record with the same one shares it.
class UltimoTexto
{
public:
    QString operator()(QStringView v)
    {
        if (m_texto != v || m_texto.isNull() != v.isNull())
            m_texto = v.toString();
        return m_texto;
    }

private:
    QString m_texto;
};

// The texts of a text column whose values repeat from row to row (codes, towns, banks): the first
// values met each made once (as Query::value makes it) and found again by the bytes the server
// sent; past those, a value is made for its row, so what is kept stays small however many rows
// there are.
class TextosRepetidos
{
public:
    QString operator()(const db::Query& q, int coluna)
    {
        const std::optional<QByteArrayView> bytes = q.textBytes(coluna);
        if (!bytes)
            return QString();
        if (const auto i = m_textos.constFind(QByteArray::fromRawData(bytes->data(), bytes->size()));
            i != m_textos.cend())
            return *i;
        QString texto = q.value(coluna).toString();
        if (m_textos.size() < kGuardados)
            m_textos.insert(bytes->toByteArray(), texto);
        return texto;
    }

private:
    static constexpr qsizetype kGuardados = 256;
    QHash<QByteArray, QString> m_textos;
};

// The memory each of the run's orders holds by default; the rest of its records wait in a
// temporary file.
constexpr qsizetype kMemoriaDaOrdem = qsizetype(1) << 19;

using Sequencia = sys::SequenciaTemporaria;

// An employee's line after its sort keys, the person's name and the registration.
struct Empregado
{
    using Texto = QVarLengthArray<char16_t, 32>;
    QStringView nome, matricula;
    QByteArrayView linha; // UTF-8

    Empregado(QByteArrayView r, Texto& tn, Texto& tm)
    {
        qsizetype pos = 0;
        nome = lerTexto(r, pos, tn);
        matricula = lerTexto(r, pos, tm);
        linha = r.sliced(pos);
    }
    static void gravar(QByteArray& r, QStringView nome, QStringView matricula, const QString& linha)
    {
        r.resize(0);
        gravarTexto(r, nome);
        gravarTexto(r, matricula);
        r.append(linha.toUtf8());
    }
};
// Employees by name and registration, as the database compares them.
struct PorNomeEMatricula
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        Empregado::Texto n1, m1, n2, m2;
        const Empregado a(x, n1, m1), b(y, n2, m2);
        if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
            return c < 0;
        return data::compararTextoComoBanco(a.matricula, b.matricula) < 0;
    }
};

// A dependant as the file lists it: name, the person's CPF and birth date.
struct Dependente
{
    using Texto = QVarLengthArray<char16_t, 32>;
    QStringView nome, cpf;
    qint64 nascimento = 0; // the day's number (QDate's, that of no date too)

    Dependente(QByteArrayView r, Texto& tn, Texto& tc)
    {
        qsizetype pos = 0;
        nome = lerTexto(r, pos, tn);
        cpf = lerTexto(r, pos, tc);
        std::memcpy(&nascimento, r.data() + pos, sizeof nascimento);
    }
    static void gravar(QByteArray& r, QStringView nome, QStringView cpf, const QDate& nascimento)
    {
        r.resize(0);
        gravarTexto(r, nome);
        gravarTexto(r, cpf);
        const qint64 dia = nascimento.toJulianDay();
        r.append(reinterpret_cast<const char*>(&dia), qsizetype(sizeof dia));
    }
    // By name, CPF and birth date (none first).
    static int comparar(const Dependente& a, const Dependente& b)
    {
        if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
            return c;
        if (const int c = data::compararTextoComoBanco(a.cpf, b.cpf))
            return c;
        return a.nascimento < b.nascimento ? -1 : (b.nascimento < a.nascimento ? 1 : 0);
    }
};
struct PorDependente
{
    bool operator()(QByteArrayView x, QByteArrayView y) const
    {
        Dependente::Texto n1, c1, n2, c2;
        return Dependente::comparar(Dependente(x, n1, c1), Dependente(y, n2, c2)) < 0;
    }
};

// A bond's columns the masters read, after its registration (without trailing blanks) and
// its registration as stored; last, the chosen payroll's income-tax deductions of the bond
// (added when its block's figures are worked out).
struct DoVinculo
{
    using Texto = QVarLengthArray<char16_t, 32>;
    QStringView matricula, completa, agente, banco, agencia, conta, horas, nivel;
    sys::Currency deducao;

    explicit DoVinculo(QByteArrayView r, std::array<Texto, 8>& t)
    {
        qsizetype pos = 0;
        int i = 0;
        for (QStringView* v : {&matricula, &completa, &agente, &banco, &agencia, &conta, &horas, &nivel}) {
            *v = lerTexto(r, pos, t[i]);
            ++i;
        }
        std::memcpy(&deducao, r.data() + pos, sizeof deducao);
    }
    // The columns, to be followed by the deductions (acrescentarDeducao).
    static void gravar(QByteArray& r, std::initializer_list<QStringView> colunas)
    {
        for (const QStringView c : colunas)
            gravarTexto(r, c);
    }
    static void acrescentarDeducao(QByteArray& r, sys::Currency deducao)
    {
        r.append(reinterpret_cast<const char*>(&deducao), qsizetype(sizeof deducao));
    }
};
static_assert(std::is_trivially_copyable_v<sys::Currency>);

// The dependants a person counts for income tax and for the family allowance.
struct DependentesContados
{
    std::int64_t pessoa = 0;
    int ir = 0, sf = 0;
};
// Of the counts in person order (each person once), a person's (none: zeros).
DependentesContados contadosDe(const std::vector<DependentesContados>& contados, std::int64_t pessoa)
{
    const auto i = std::lower_bound(contados.cbegin(), contados.cend(), pessoa,
                                    [](const DependentesContados& c, std::int64_t p) { return c.pessoa < p; });
    return i != contados.cend() && i->pessoa == pessoa ? *i : DependentesContados {pessoa};
}

// What the month's pay rows say of a registration: the legal-deduction debits inside its
// income-tax sum in the chosen payroll (`comLinhas`: it has rows there; its key is the
// registration without surrounding blanks) and whether the filter has rows of it of a payroll
// other than "A", "F" and "P" (`doFiltro`; its key is the registration without trailing blanks).
// A bond looks both up by its registration's exact text (every character counts, as in a hash).
struct MarcasDaMatricula
{
    sys::Currency deducao;
    bool comLinhas = false;
    bool doFiltro = false;
    // A bond of the filter: the court rows of its registration without trailing blanks, in the
    // order they were read.
    std::vector<LinhaTribunal> tribunal;
};

} // namespace

ResultadoPortal Execucao::run()
{
    abrirLeiturasLongas();
    ResultadoPortal r;
    QString cnpj;
    {
        db::Query q = abrir(m_tx,
            QStringLiteral("SELECT E.*, M.COD_UF FROM ENTIDADE E LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE "
                           "WHERE E.ENT_PADRAO = 'S'"),
            {});
        Dados0000 h;
        if (q.next()) {
            h.razaoSocial = t(q, "RAZAO_SOCIAL");
            h.cnpj = cnpj = t(q, "INSCRICAO");
            h.uf = t(q, "COD_UF");
            h.codIbge = t(q, "COD_IBGE");
        }
        h.inicio = h.fim = m_o.hoje;
        m_g.setReg0000(h);
        linha(m_g.Reg0000(), false);
    }
    m_g.setReg0001(QStringLiteral("0"));
    linha(m_g.Reg0001(), false);
    m_g.setReg0990(kLinhasBloco0);
    linha(m_g.Reg0990(), false);
    linha(TGeradorPortalRH::RegI001(), false);
    linha(TGeradorPortalRH::RegI990(), false);
    m_g.setRegK001(QStringLiteral("0"));
    linha(m_g.RegK001(), true);

    // The small registers the lists name, read once.
    QHash<std::int64_t, db::Value> numOrgao, numUo;
    QHash<std::int64_t, std::pair<db::Value, db::Value>> setores; // name and number
    QHash<std::int64_t, std::pair<db::Value, db::Value>> cargos;  // CBO and name
    QHash<std::int64_t, db::Value> nomeVinculo;
    // The organs, budget units, posts, events, salary levels and classes by code, with
    // what their lists write.
    std::map<std::int64_t, std::vector<db::Value>> orgaos, unidades, registroCargos, eventos, niveis, classes;
    const auto registro = [&](const char* sql, std::map<std::int64_t, std::vector<db::Value>>& m) {
        for (db::Query q = abrir(m_tx, QString::fromLatin1(sql), {}); q.next();) {
            std::vector<db::Value> c;
            for (int i = 0; i < int(q.columns().size()); ++i)
                c.push_back(q.value(i));
            m.emplace(q.value(0).toInt(), std::move(c));
        }
    };
    registro("SELECT CODIGO, NUM_ORGAO, NOME FROM ORGAO", orgaos);
    registro("SELECT UO.CODIGO, UO.CD_ORGAO, UO.NOME, O.NUM_ORGAO, O.NUM_ORGAO || UO.NUM_UO, UO.NUM_UO "
             "FROM UNID_ORC UO LEFT JOIN ORGAO O ON O.CODIGO = UO.CD_ORGAO",
             unidades);
    registro("SELECT CODIGO, NOME, SALARIO_BASE, CBO FROM CARGOS", registroCargos);
    registro("SELECT CODIGO, NOME, TIPO FROM PROVENTOS", eventos);
    registro("SELECT CODIGO, REF, CD_CLASSE FROM NIVEL_SALARIO", niveis);
    registro("SELECT CODIGO, NOME FROM CLASSES", classes);
    for (const auto& [codigo, c] : orgaos)
        numOrgao.insert(codigo, c[1]);
    for (const auto& [codigo, c] : unidades)
        numUo.insert(codigo, c[5]);
    for (const auto& [codigo, c] : registroCargos)
        cargos.insert(codigo, {c[3], c[1]});
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NOME, NUM_SETOR FROM SETOR"), {}); q.next();)
        setores.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS"), {}); q.next();)
        nomeVinculo.insert(q.value(0).toInt(), q.value(1));
    // The month's pay rows, read once and unsorted: the filter's bonds (by registration
    // without trailing blanks, as the database compares them), the codes the lists below
    // name, the masters' bases from every row of the chosen payroll, and the filter's rows
    // of that payroll (of every payroll when none is chosen) for the masters and items,
    // grouped and put in their order here.
    const QString letra = m_o.tipoFolha;
    const qsizetype memoria = m_o.memoriaDasOrdens > 0 ? m_o.memoriaDasOrdens : kMemoriaDaOrdem;
    LinhasDoMes mes(memoria);
    lerLinhasDoMes(letra, mes, [&](const LinhaFixa& l) {
        return cargos.contains(l.cargo) && nomeVinculo.contains(l.vinculo) && numOrgao.contains(l.orgao)
            && numUo.contains(l.uo) && setores.contains(l.setor);
    });
    // What the masters, items and the income-tax deductions need of the tax registers.
    calculation::CargaImpostos carga(m_tx);
    const calculation::DadosImpostos registros = carga.registros();
    // The bonds, read once in person order and kept as read in a temporary file while each asks
    // for its marks (whether it is the filter's, its deductions, its court rows), then walked
    // beside the answers: their columns the masters read (one bond a registration), put in
    // registration order; the salary levels of the filter's bonds; the
    // CPF of the persons of the filter's bonds, whose dependants the file lists; and the
    // employees' list. The employees' list keeps the bonds that joins with the person, the
    // bond type and the place of birth keep (the place looked up in the municipalities, read
    // once); their lines are put in the order of the person's name and the registration, as
    // the database orders them. The bonds' tax inputs go, a block of persons at a time with
    // their dependants (read alongside, in person order too), to the dependant counts and the
    // chosen payroll's income-tax deductions, so that no block is held after its figures are
    // worked out. What is put in order holds a bounded part in memory, the rest in temporary
    // files.
    // The municipalities' names (places of birth), by code, read once: a small register
    // that a lookup per bond would cost more than.
    QHash<QString, QString> municipios;
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT COD_IBGE, NOME_MUNICIPIO FROM MUNICIPIO"), {}); q.next();)
        municipios.insert(semBrancos(q.value(0).toString()), t(q.value(1)));
    // The bonds' columns the masters read, by registration, and the salary levels of the
    // filter's bonds.
    sys::OrdenacaoExterna vinculos(PorMatricula {}, falhaTemporario(QStringLiteral("dos vínculos")), memoria);
    std::set<std::int64_t> niveisEmUso;
    // The CPF of the current block's persons of the filter's bonds, whose dependants the file lists.
    QHash<std::int64_t, QString> cpfs;
    // The employees' lines by name and registration, and the dependants, in their orders.
    sys::OrdenacaoExterna empregados(PorNomeEMatricula {}, falhaTemporario(QStringLiteral("do cadastro de funcionários")),
                                     memoria);
    int totalEmpregados = 0;
    QByteArray bytesDoRegistro; // a record's bytes, the buffer reused
    sys::OrdenacaoExterna deps(PorDependente {}, falhaTemporario(QStringLiteral("do cadastro de dependentes")),
                               memoria);
    // Every person's dependants counted, for the masters and items, in person order.
    std::vector<DependentesContados> contados;
    // The income-tax deductions of payroll types other than the chosen one (their
    // registrations looked up as the groups give them), worked out when first asked.
    std::map<QString, QHash<QString, sys::Currency>> deducoes;
    // The chosen payroll's deductions go with the bonds' columns: the current block's bonds
    // wait (their records, and their registrations as stored) until they are worked out.
    // The deduction of the bonds without a registration is kept apart (the last block's).
    QByteArray vinculosDoBloco;
    std::vector<std::pair<qsizetype, QString>> fimEMatricula;
    // The current block's bonds with rows in the chosen payroll, and their deduction debits, by
    // registration as stored.
    QHash<QString, sys::Currency> comLinhasDoBloco;
    std::optional<sys::Currency> deducaoSemMatricula;
    calculation::DadosImpostos bloco;
    bloco.configuracao = registros.configuracao;
    bloco.tabelas = registros.tabelas;
    bloco.eventosAcumFamilia = registros.eventosAcumFamilia;
    db::Query dependentes = std::move(*m_dependentes);
    bool haDependente = dependentes.next();
    // Completes the block with the dependants of its persons (those up to `ate`, every one
    // left without it), works out its figures and empties it. Persons come in ascending
    // order in both reads, an unknown one (null) first, read as 0.
    const auto fecharBloco = [&](std::optional<std::int64_t> ate) {
        for (; haDependente; haDependente = dependentes.next()) {
            const std::int64_t pessoa = dependentes.value(0).toInt();
            if (ate && pessoa > *ate)
                break;
            bloco.dependentes[pessoa].push_back(calculation::dependenteImpostoDaLinha(dependentes, 0));
            if (const auto cpf = cpfs.constFind(pessoa); cpf != cpfs.cend()) {
                Dependente::gravar(bytesDoRegistro, t(dependentes.value(7)), *cpf,
                                   dependentes.value(1).isNull() ? QDate() : dependentes.value(1).toDate());
                deps.acrescentar(bytesDoRegistro);
            }
        }
        bloco.indexar();
        for (auto d = bloco.dependentes.cbegin(); d != bloco.dependentes.cend(); ++d)
            contados.push_back({d.key(), calculation::NumDepend(d.value(), m_o.mes, m_o.ano, QStringLiteral("S")),
                                calculation::NumDepend(d.value(), m_o.mes, m_o.ano, QStringLiteral("N"))});
        QHash<QString, sys::Currency> deducoesDoBlocoEscolhida;
        if (!letra.isEmpty()) {
            // The block's bonds with rows in the chosen payroll, and their deduction debits.
            deducoesDoBloco(bloco, m_o.ano, m_o.mes, letra, comLinhasDoBloco, deducoesDoBlocoEscolhida);
        }
        if (const auto d = deducoesDoBlocoEscolhida.constFind(QString()); d != deducoesDoBlocoEscolhida.cend())
            deducaoSemMatricula = *d;
        qsizetype inicio = 0;
        for (const auto& [fim, matricula] : fimEMatricula) {
            bytesDoRegistro.resize(0);
            bytesDoRegistro.append(QByteArrayView(vinculosDoBloco).sliced(inicio, fim - inicio));
            DoVinculo::acrescentarDeducao(bytesDoRegistro, deducoesDoBlocoEscolhida.value(matricula));
            vinculos.acrescentar(bytesDoRegistro);
            inicio = fim;
        }
        vinculosDoBloco.resize(0);
        fimEMatricula.clear();
        bloco.vinculos.clear();
        bloco.porPessoa.clear();
        bloco.dependentes.clear();
        cpfs.clear();
        comLinhasDoBloco.clear();
    };
    // The bonds' types (a bond whose type is not in the register has none, as a left join
    // leaves it), read once. (The court rows of the filter's bonds come with their marks.)
    struct TipoVinculo
    {
        db::Value regPrev, autonomo, tipoVinculo, categoria;
    };
    QHash<std::int64_t, TipoVinculo> tiposVinculo;
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, REG_PREV, AUTONOMO, TIPO_VINCULO, CATEGORIA FROM VINCULOS"),
                             {});
         q.next();)
        tiposVinculo.insert(q.value(0).toInt(), {q.value(1), q.value(2), q.value(3), q.value(4)});
    {
        // The bonds in person order and the persons in theirs, read side by side: a bond takes
        // the person of its CD_FUNCIONA (none when there is no such person), as a left join
        // would give it, without a lookup per bond.
        enum
        {
            vMatricula, vPessoa, vInssBruto, vDeduzirInss, vInssOutro, vIrrfBruto, vDeduzirIr, vAposentado, vPinss,
            vFixarBasePm, vBasePm, vVinculo, vOrgao, vSetor, vUnidOrc, vAgente, vBanco, vAgencia, vConta, vHoras,
            vNivel, vAdmissao, vDesligamento
        };
        db::Query q = std::move(*m_vinculosFuncionario);
        constexpr int kColunasVinculo = vDesligamento + 1;
        // The bonds read first, each kept as read, asking for its marks; then each bond's marks
        // (a bond without any has none), by person.
        Sequencia lidos(falhaTemporario(QStringLiteral("dos vínculos")));
        while (q.next()) {
            bytesDoRegistro.resize(0);
            for (int i = 0; i < kColunasVinculo; ++i)
                db::appendValue(bytesDoRegistro, q.value(i));
            lidos.acrescentar(bytesDoRegistro);
            perguntar(mes, bytesDoRegistro, q.value(vMatricula).toString(), marca::Pessoa::de(q.value(vPessoa)));
        }
        q.close();
        sys::OrdenacaoExterna respostas(marca::PorPessoa {}, falhaTemporario(QStringLiteral("das marcas dos vínculos")),
                                        memoria);
        respostasDasMarcas(mes, respostas);
        enum
        {
            fPessoa, fNascimento, fNaturalidade, fCpf, fPisPasep, fNome, fRg, fPai, fMae, fSexo, fEstadoCivil,
            fNacionalidade, fRua, fNrua, fBairro, fCidade, fGrauInstrucao, fEmissaoRg, fOrgEmissor, fCadastroPasep,
            fTitulo, fZona, fSecao, fCtps, fSerieCtps, fUfCtps, fTelefone1, fTelefone2, fConjuge, fCpfConjuge,
            fNascimentoConjuge
        };
        db::Query p = std::move(*m_pessoas);
        bool haPessoa = p.next();
        const auto dataDe = [](const db::Value& v) { return v.isNull() ? QDate() : v.toDate(); };
        const db::Value nulo;
        const LinhaTribunal semTribunal;
        // The columns whose values repeat, each value converted once.
        enum
        {
            rSexo, rEstadoCivil, rNacionalidade, rBairro, rCidade, rGrauInstrucao,
            rOrgEmissor, rUfCtps, nRepetidos
        };
        std::array<TextosRepetidos, nRepetidos> repetidos;
        int pessoas = 0;
        std::int64_t ultima = 0;
        // The marks of the bonds of the current person, taken from the answers as the bonds'
        // persons come (in the same order).
        QByteArrayView resposta;
        bool haResposta = respostas.proximo(resposta);
        std::optional<marca::Pessoa> pessoaDasMarcas;
        std::vector<std::pair<QString, MarcasDaMatricula>> marcasDaPessoa; // a person has few bonds
        QVarLengthArray<char16_t, 32> textoDaResposta;
        const MarcasDaMatricula nenhuma;
        const auto marcasDe = [&](const marca::Pessoa& dona, const QString& matricula) -> const MarcasDaMatricula& {
            const auto daMatricula = [&](QStringView m) {
                return std::find_if(marcasDaPessoa.begin(), marcasDaPessoa.end(),
                                    [m](const auto& e) { return e.first == m; });
            };
            if (pessoaDasMarcas != dona) {
                pessoaDasMarcas = dona;
                marcasDaPessoa.clear();
                for (; haResposta; haResposta = respostas.proximo(resposta)) {
                    marca::Resposta a(resposta, textoDaResposta);
                    if (dona < a.pessoa)
                        break;
                    if (a.pessoa < dona)
                        continue;
                    auto e = daMatricula(a.matricula);
                    if (e == marcasDaPessoa.end())
                        e = marcasDaPessoa.insert(e, {a.matricula.toString(), MarcasDaMatricula {}});
                    MarcasDaMatricula& m = e->second;
                    if (a.bits & marca::kComLinhas) {
                        m.comLinhas = true;
                        m.deducao = a.deducao;
                    }
                    if (a.bits & marca::kDoFiltro) {
                        m.doFiltro = true;
                        m.tribunal = std::move(a.tribunal);
                    }
                }
            }
            const auto e = daMatricula(matricula);
            return e == marcasDaPessoa.end() ? nenhuma : e->second;
        };
        Sequencia::Cursor cursorLidos(lidos);
        QByteArrayView lido;
        std::array<db::Value, kColunasVinculo> v;
        while (cursorLidos.proximo(lido)) {
            qsizetype pos = 0;
            for (db::Value& c : v)
                c = db::readValue(lido, pos);
            const db::Value codigoPessoa = v[vPessoa];
            const std::int64_t pessoa = codigoPessoa.toInt();
            if (pessoas == 0 || pessoa != ultima) {
                if (pessoas == kPessoasPorBloco) {
                    fecharBloco(ultima);
                    pessoas = 0;
                }
                ++pessoas;
                ultima = pessoa;
            }
            // The bond's person: the persons' read is moved up to its code (both ascend).
            bool comPessoa = false;
            if (!codigoPessoa.isNull()) {
                while (haPessoa && p.value(fPessoa).toInt() < pessoa)
                    haPessoa = p.next();
                comPessoa = haPessoa && p.value(fPessoa).toInt() == pessoa;
            }
            const db::Value codigoTipo = v[vVinculo];
            const auto tipo = codigoTipo.isNull() ? tiposVinculo.cend() : tiposVinculo.constFind(codigoTipo.toInt());
            const bool comTipo = tipo != tiposVinculo.cend();
            calculation::lerVinculoImposto(
                [&](int i) -> db::Value {
                    switch (i) {
                    case 0: return v[vMatricula];
                    case 1: return codigoPessoa;
                    case 2: return comTipo ? tipo->regPrev : nulo;
                    case 3: return comTipo ? tipo->autonomo : nulo;
                    case 10: return comPessoa ? p.value(fNascimento) : nulo;
                    case 14: return comTipo ? tipo->tipoVinculo : nulo;
                    default: return v[std::size_t(vInssBruto + (i < 10 ? i - 4 : i - 5))];
                    }
                },
                bloco);
            const db::Value matriculaVinculo = v[vMatricula];
            const QString matricula = matriculaVinculo.toString();
            const MarcasDaMatricula& marcas = marcasDe(marca::Pessoa::de(codigoPessoa), matricula);
            if (marcas.comLinhas)
                comLinhasDoBloco.insert(matricula, marcas.deducao);
            if (matriculaVinculo.isNull())
                continue;
            const QString chave = semBrancos(matricula);
            const db::Value nivel = v[vNivel];
            DoVinculo::gravar(vinculosDoBloco, {chave, matricula, t(v[vAgente]),
                                                t(v[vBanco]), t(v[vAgencia]),
                                                t(v[vConta]), t(v[vHoras]), t(nivel)});
            fimEMatricula.emplace_back(vinculosDoBloco.size(), matricula);
            if (!nivel.isNull() && marcas.doFiltro)
                niveisEmUso.insert(nivel.toInt());
            // A bond of the filter whose bond type, organ, budget unit and sector are in their
            // registers (as joins with them would keep it), of a person in hers.
            if (!comPessoa || !marcas.doFiltro || !nomeVinculo.contains(codigoTipo.toInt())
                || !numOrgao.contains(v[vOrgao].toInt()) || !setores.contains(v[vSetor].toInt())
                || !numUo.contains(v[vUnidOrc].toInt()))
                continue;
            cpfs.insert(pessoa, t(p.value(fCpf)));
            const db::Value naturalidade = p.value(fNaturalidade);
            const auto municipio = naturalidade.isNull()
                ? municipios.cend()
                : municipios.constFind(semBrancos(naturalidade.toString()));
            if (!comTipo || municipio == municipios.cend())
                continue;
            DadosK050 k;
            k.cnpj = cnpj;
            k.inclusao = m_o.hoje;
            k.matricula = matricula;
            k.cpf = t(p.value(fCpf));
            k.pisPasep = t(p.value(fPisPasep));
            k.categoria = t(tipo->categoria);
            k.nome = t(p.value(fNome));
            k.nascimento = dataDe(p.value(fNascimento));
            k.admissao = dataDe(v[vAdmissao]);
            k.desligamento = dataDe(v[vDesligamento]);
            k.vinculo = t(codigoTipo);
            k.rg = t(p.value(fRg));
            k.pai = t(p.value(fPai));
            k.mae = t(p.value(fMae));
            k.naturalidade = *municipio;
            k.sexo = repetidos[rSexo](p, fSexo);
            k.estadoCivil = repetidos[rEstadoCivil](p, fEstadoCivil);
            k.nacionalidade = repetidos[rNacionalidade](p, fNacionalidade);
            k.rua = t(p.value(fRua));
            k.nrua = t(p.value(fNrua));
            k.bairro = repetidos[rBairro](p, fBairro);
            k.cidade = repetidos[rCidade](p, fCidade);
            k.grauInstrucao = repetidos[rGrauInstrucao](p, fGrauInstrucao);
            k.emissaoRg = dataDe(p.value(fEmissaoRg));
            k.orgEmissor = repetidos[rOrgEmissor](p, fOrgEmissor);
            k.cadastroPasep = dataDe(p.value(fCadastroPasep));
            k.tituloEleitor = t(p.value(fTitulo));
            k.zona = t(p.value(fZona));
            k.secao = t(p.value(fSecao));
            k.ctps = t(p.value(fCtps));
            k.serieCtps = t(p.value(fSerieCtps));
            k.ufCtps = repetidos[rUfCtps](p, fUfCtps);
            k.telefone1 = t(p.value(fTelefone1));
            k.telefone2 = t(p.value(fTelefone2));
            k.conjuge = t(p.value(fConjuge));
            k.cpfConjuge = t(p.value(fCpfConjuge));
            k.nascimentoConjuge = dataDe(p.value(fNascimentoConjuge));
            // One line for each of the bond's court rows (one, without their columns, when it
            // has none).
            const std::size_t vezes = std::max<std::size_t>(marcas.tribunal.size(), 1);
            for (std::size_t i = 0; i < vezes; ++i) {
                const LinhaTribunal& tc = marcas.tribunal.empty() ? semTribunal : marcas.tribunal[i];
                k.trServPublico = tc.trServPublico;
                k.tipoExped = tc.tipoExped;
                k.numExped = tc.numExped;
                k.dataExped = tc.dataExped;
                m_g.setRegK050(k);
                Empregado::gravar(bytesDoRegistro, k.nome, k.matricula, m_g.RegK050());
                empregados.acrescentar(bytesDoRegistro);
                ++totalEmpregados;
            }
        }
        fecharBloco(std::nullopt);
        // Each person once, as the blocks counted them (a person counted twice: the later).
        std::stable_sort(contados.begin(), contados.end(),
                         [](const DependentesContados& a, const DependentesContados& b) { return a.pessoa < b.pessoa; });
        std::size_t unicos = 0;
        for (const DependentesContados& c : contados) {
            if (unicos > 0 && contados[unicos - 1].pessoa == c.pessoa)
                contados[unicos - 1] = c;
            else
                contados[unicos++] = c;
        }
        contados.resize(unicos);
    }

    // 1. Employees, by name and registration (a bond with several court rows once for each,
    // in the order they were read).
    {
        const QString fase = QStringLiteral(" Gerando cadastro de Funcionários ");
        int n = 0;
        QString texto;
        empregados.percorrer([&](QByteArrayView bytes) {
            Empregado::Texto tn, tm;
            const Empregado e(bytes, tn, tm);
            texto = QString::fromUtf8(e.linha);
            linha(texto, true);
            ++r.k050;
            progresso(fase, ++n, totalEmpregados);
        });
    }

    // 2. Dependants, each once: those of the persons of the filter's bonds (with their
    // person's CPF), by name, CPF and birth date; a dependant of two bonds, or of persons
    // sharing a CPF, once. Taken from the blocks above in that order; each once, they wait in
    // a temporary file until their count is known.
    {
        Sequencia unicos(falhaTemporario(QStringLiteral("do cadastro de dependentes")));
        {
            QByteArray anterior;
            Dependente::Texto n1, c1, n2, c2;
            deps.percorrer([&](QByteArrayView bytes) {
                if (!anterior.isEmpty()
                    && Dependente::comparar(Dependente(anterior, n1, c1), Dependente(bytes, n2, c2)) == 0)
                    return;
                anterior.resize(bytes.size());
                std::memcpy(anterior.data(), bytes.data(), std::size_t(bytes.size()));
                unicos.acrescentar(bytes);
            });
        }
        const QString fase = QStringLiteral(" Gerando cadastro de Dependentes ");
        int n = 0;
        unicos.percorrer([&](QByteArrayView bytes) {
            Dependente::Texto tn, tc;
            const Dependente dep(bytes, tn, tc);
            m_g.setRegK051(dep.nome.toString(), QDate::fromJulianDay(dep.nascimento), dep.cpf.toString());
            linha(m_g.RegK051(), true);
            progresso(fase, ++n, unicos.quantos());
        });
    }

    // 3. The ticked bond types.
    {
        Params p;
        QStringList marcas;
        for (int i = 0; i < m_o.vinculos.size(); ++i) {
            marcas << QStringLiteral(":PT_V%1").arg(i);
            p.emplace_back(QStringLiteral("PT_V%1").arg(i), db::Value(m_o.vinculos.at(i)));
        }
        if (!marcas.isEmpty())
            lista(QStringLiteral(" Gerando cadastro de Vínculos "),
                QStringLiteral("SELECT CODIGO, NOME, RAIS, INFSEFIP, CALC_FGTS, AUTONOMO, DESC_RAT, DESC_PTR, REG_PREV "
                               "FROM VINCULOS WHERE CODIGO IN (")
                    + marcas.join(u',') + QStringLiteral(") ORDER BY CODIGO"),
                p, [&](db::Query& q) {
                    QStringList c;
                    for (int i = 0; i < 9; ++i)
                        c << t(q.value(i));
                    m_g.setRegK060(c);
                    linha(m_g.RegK060(), true);
                });
    }

    // The entries of a register named by the codes, in the codes' order.
    const auto doRegistro = [](const auto& codigos, const std::map<std::int64_t, std::vector<db::Value>>& registro) {
        std::vector<const std::vector<db::Value>*> lista;
        for (const std::int64_t codigo : codigos)
            if (const auto e = registro.find(codigo); e != registro.end())
                lista.push_back(&e->second);
        return lista;
    };
    // 4. Posts, once for every pair of post and function of the filter's rows they match.
    {
        std::map<std::int64_t, int> vezes;
        for (const auto& [cargo, funcao] : mes.cargos) {
            ++vezes[cargo];
            if (funcao && *funcao != cargo)
                ++vezes[*funcao];
        }
        int total = 0;
        for (const auto& [codigo, n] : vezes)
            total += registroCargos.count(codigo) ? n : 0;
        const QString fase = QStringLiteral(" Gerando cadastro de Cargos ");
        int n = 0;
        for (const auto& [codigo, quantas] : vezes) {
            const auto c = registroCargos.find(codigo);
            if (c == registroCargos.end())
                continue;
            const std::vector<db::Value>& v = c->second;
            for (int i = 0; i < quantas; ++i) {
                m_g.setRegK070(t(v[0]), t(v[1]), portal::numero(v[2].toCurrency()), t(v[3]));
                linha(m_g.RegK070(), true);
                progresso(fase, ++n, total);
            }
        }
    }

    // 5. Classes, once for every salary level of them in use.
    {
        std::map<std::int64_t, int> vezes;
        for (const std::int64_t nivel : niveisEmUso)
            if (const auto ns = niveis.find(nivel); ns != niveis.end() && !ns->second[2].isNull()
                && classes.count(ns->second[2].toInt()))
                ++vezes[ns->second[2].toInt()];
        int total = 0;
        for (const auto& [codigo, n] : vezes)
            total += n;
        const QString fase = QStringLiteral(" Gerando cadastro de Classes ");
        int n = 0;
        for (const auto& [codigo, quantas] : vezes) {
            const std::vector<db::Value>& v = classes.at(codigo);
            for (int i = 0; i < quantas; ++i) {
                m_g.setRegK080(t(v[0]), t(v[1]));
                linha(m_g.RegK080(), true);
                progresso(fase, ++n, total);
            }
        }
    }
    // 6. Salary levels.
    {
        const std::vector<const std::vector<db::Value>*> lista = doRegistro(niveisEmUso, niveis);
        const QString fase = QStringLiteral(" Gerando cadastro de Níveis Salariais ");
        int n = 0;
        for (const std::vector<db::Value>* v : lista) {
            m_g.setRegK090(t((*v)[0]), t((*v)[1]), t((*v)[2]));
            linha(m_g.RegK090(), true);
            progresso(fase, ++n, int(lista.size()));
        }
    }

    // 7. Organs.
    {
        const std::vector<const std::vector<db::Value>*> lista = doRegistro(mes.orgaos, orgaos);
        const QString fase = QStringLiteral(" Gerando cadastro de Órgãos ");
        int n = 0;
        for (const std::vector<db::Value>* v : lista) {
            m_g.setRegK100(m_o.hoje, t(m_o.numerado ? (*v)[1] : (*v)[0]), cnpj, t((*v)[2]));
            linha(m_g.RegK100(), true);
            ++r.k100;
            progresso(fase, ++n, int(lista.size()));
        }
    }
    // 8. Budget units, by their organ's number, their number, organ and code.
    {
        std::vector<const std::vector<db::Value>*> lista = doRegistro(mes.unidades, unidades);
        std::sort(lista.begin(), lista.end(), [](const std::vector<db::Value>* a, const std::vector<db::Value>* b) {
            for (const int i : {3, 5, 1, 0})
                if (const int c = data::compararComoBanco((*a)[i], (*b)[i]))
                    return c < 0;
            return false;
        });
        const QString fase = QStringLiteral(" Gerando Cadastro de Unidades Orçamentárias ");
        int n = 0;
        for (const std::vector<db::Value>* v : lista) {
            if (m_o.numerado)
                m_g.setRegK110(t((*v)[4]), t((*v)[3]), t((*v)[2]));
            else
                m_g.setRegK110(t((*v)[0]), t((*v)[1]), t((*v)[2]));
            linha(m_g.RegK110(), true);
            progresso(fase, ++n, int(lista.size()));
        }
    }
    // 9. Sectors: each organ, budget unit and sector of the month's pay rows of the bonds paid
    // in it, once, in the order of the three codes; names and numbers from the registers
    // (a pay row whose organ, unit or sector is not in them is left out, as by a join).
    {
        std::vector<std::array<std::int64_t, 3>> trios;
        const auto registrado = [&](const std::array<std::int64_t, 3>& c) {
            return numOrgao.contains(c[0]) && numUo.contains(c[1]) && setores.contains(c[2]);
        };
        for (const std::array<std::int64_t, 3>& c : mes.estruturasDoFiltro)
            if (registrado(c))
                trios.push_back(c);
        std::sort(trios.begin(), trios.end());
        trios.erase(std::unique(trios.begin(), trios.end()), trios.end());
        // "||" as the database joins texts: null when either is.
        auto junta = [](const db::Value& a, const db::Value& b) {
            return a.isNull() || b.isNull() ? db::Value() : db::Value(a.toString() + b.toString());
        };
        const QString fase = QStringLiteral(" Gerando Cadastro de Setores ");
        int n = 0;
        for (const auto& [orgao, uo, setor] : trios) {
            const auto& [nome, numSetor] = setores.value(setor);
            if (m_o.numerado) {
                const db::Value org = numOrgao.value(orgao);
                const db::Value un = junta(org, numUo.value(uo));
                m_g.setRegK120(t(org), t(un), t(junta(un, numSetor)), t(nome));
            } else {
                m_g.setRegK120(QString::number(orgao), QString::number(uo), QString::number(setor), t(nome));
            }
            linha(m_g.RegK120(), true);
            progresso(fase, ++n, int(trios.size()));
        }
    }
    // 10. Events of the filter's rows, of any payroll type.
    {
        const std::vector<const std::vector<db::Value>*> lista = doRegistro(mes.eventos, eventos);
        const QString fase = QStringLiteral(" Gerando cadastro de Eventos ");
        int n = 0;
        for (const std::vector<db::Value>* v : lista) {
            const QString tipo = t((*v)[2]);
            m_g.setRegK150(cnpj, m_o.hoje, t((*v)[0]), t((*v)[1]), tipo.isEmpty() ? QChar() : tipo.at(0));
            linha(m_g.RegK150(), true);
            ++r.k150;
            progresso(fase, ++n, int(lista.size()));
        }
    }
    // 11. Masters: one per bond, payroll, organ and competence.
    {
        // The bases added up by registration, in the groups' order (those a registration out
        // of that order looks up kept aside).
        Sequencia bases(falhaTemporario(QStringLiteral("das bases da folha")));
        QHash<QString, Bases> basesForaDaOrdem;
        {
            SomaDeBases soma;
            QByteArray bytes;
            const auto guardar = [&](const QString& matricula, const Bases& b) {
                b.gravar(bytes, matricula);
                bases.acrescentar(bytes);
                if (mes.chavesForaDaOrdem.count(matricula))
                    basesForaDaOrdem.insert(matricula, b);
            };
            QVarLengthArray<char16_t, 32> texto;
            mes.bases.percorrer([&](QByteArrayView r) {
                QStringView m;
                const Bases b = Bases::lida(r, m, texto);
                soma.somar(m, b, guardar);
            });
            soma.fechar(guardar);
        }
        Sequencia::Cursor cursorBases(bases);
        QByteArrayView registroBases;
        bool haBases = cursorBases.proximo(registroBases);
        QVarLengthArray<char16_t, 32> textoBases;
        // The bases of a registration (by its trimmed text; none: zeros), the registrations
        // asked in the groups' order.
        const auto basesDe = [&](const QString& m) {
            if (foraDaOrdem(m))
                return basesForaDaOrdem.value(m.trimmed());
            for (; haBases; haBases = cursorBases.proximo(registroBases)) {
                QStringView chave;
                const Bases b = Bases::lida(registroBases, chave, textoBases);
                const int c = data::compararTextoComoBanco(chave, m);
                if (c == 0)
                    return b;
                if (c > 0)
                    break;
            }
            return Bases {};
        };
        bool fgts = false;
        {
            db::Query q = abrir(m_tx, QStringLiteral("SELECT FGTS FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {});
            if (q.next())
                fgts = !q.value(0).isNull() && q.value(0).toCurrency() > sys::Currency();
        }
        // One master per group of the pay rows' columns (the bond's follow from its
        // registration): the rows of a bond with a payroll type of the same kind of
        // thirteenth, in the groups' order; a row whose post, bond type, organ, budget unit
        // or sector is not in its register was left out as it was read, as a join with it
        // would leave it. The groups, each once, wait in a temporary file until their count
        // is known.
        Sequencia grupos(falhaTemporario(QStringLiteral("dos mestres da folha")));
        {
            // The bonds in the same order, given back by their order as the groups are walked: a
            // group takes the bond of its registration (none: the group is left out, as a join
            // with the bonds leaves it).
            QByteArrayView vinculo;
            bool haVinculo = vinculos.proximo(vinculo);
            QVarLengthArray<char16_t, 32> tv;
            QByteArray anterior, registro;
            LinhaMes::Texto ta, tb;
            mes.grupos.percorrer([&](QByteArrayView bytes) {
                const LinhaMes l(bytes, ta);
                int c = 1;
                for (; haVinculo; haVinculo = vinculos.proximo(vinculo)) {
                    qsizetype pos = 0;
                    c = data::compararTextoComoBanco(lerTexto(vinculo, pos, tv), l.matricula);
                    if (c >= 0)
                        break;
                }
                if (!haVinculo || c != 0)
                    return;
                if (!anterior.isEmpty() && compararGrupos(LinhaMes(anterior, tb), l) == 0)
                    return;
                anterior.resize(bytes.size());
                std::memcpy(anterior.data(), bytes.data(), std::size_t(bytes.size()));
                // The group's row after its size, then its bond.
                const quint32 n = quint32(bytes.size());
                registro.resize(0);
                registro.append(reinterpret_cast<const char*>(&n), qsizetype(sizeof n));
                registro.append(bytes);
                registro.append(vinculo);
                grupos.acrescentar(registro);
            });
        }
        // Of other payroll types, read on the type's first bond.
        QString anterior;
        // The current bond's keys (its groups come together).
        std::vector<std::tuple<QString, std::int32_t, QString>> chaves;
        TextosDeCodigos codigos;
        std::array<UltimoTexto, 5> doVinculo;
        const QString fase = QStringLiteral(" Gerando Mestres de Folha de Pagamento ");
        const int total = grupos.quantos();
        int n = 0;
        LinhaMes::Texto texto;
        std::array<DoVinculo::Texto, 8> textosVinculo;
        QString matricula;
        grupos.percorrer([&](QByteArrayView bytes) {
            quint32 tamanho = 0;
            std::memcpy(&tamanho, bytes.data(), sizeof tamanho);
            const LinhaMes l(bytes.sliced(qsizetype(sizeof tamanho), qsizetype(tamanho)), texto);
            const DoVinculo vf(bytes.sliced(qsizetype(sizeof tamanho) + qsizetype(tamanho)), textosVinculo);
            if (matricula != l.matricula)
                matricula = l.matricula.toString();
            const QString tipo(l.c->tipo);
            const QString decimo(l.c->decimo);
            const Letras::Derivados& derivados = l.c->derivados();
            const QString& comp = derivados.competencia;
            const QString orgao = codigos(l.orgao);
            if (matricula != anterior) {
                chaves.clear();
                anterior = matricula;
            }
            // The entity, payroll type, registration, organ and competence, compared in upper
            // case: the first and the third are the same for all of the bond's groups.
            const auto chave = std::tie(derivados.tipoMaiusculo, l.orgao, derivados.competenciaMaiuscula);
            if (std::find(chaves.cbegin(), chaves.cend(), chave) == chaves.cend()) {
                chaves.emplace_back(derivados.tipoMaiusculo, l.orgao, derivados.competenciaMaiuscula);
                const Bases b = basesDe(matricula);
                // The deductions by the registration as the group gives it: those of its bond
                // when that is the bond's as stored (none else: registrations are unique).
                sys::Currency deducao;
                if (!letra.isEmpty() && tipo == letra) {
                    if (matricula.isEmpty())
                        deducao = deducaoSemMatricula.value_or(sys::Currency());
                    else if (vf.completa == matricula)
                        deducao = vf.deducao;
                } else {
                    auto porTipo = deducoes.find(tipo);
                    if (porTipo == deducoes.end()) {
                        porTipo = deducoes
                                      .emplace(tipo, deducoesIrrfFolha(m_tx, registros, l.c->ano, l.c->mes, tipo))
                                      .first;
                    }
                    deducao = porTipo->second.value(matricula);
                }
                sys::Currency ir = b.ir - deducao;
                if (ir < sys::Currency())
                    ir = sys::Currency();
                const QString numOrg = t(numOrgao.value(l.orgao));
                const QString numUnid = numOrg + t(numUo.value(l.uo));
                const auto& [cbo, nomeCargo] = cargos.value(l.cargo);
                DadosK250 k;
                k.cnpj = cnpj;
                k.tipoFolha = tipo;
                k.tipoDecimo = decimo;
                k.orgao = m_o.numerado ? numOrg : orgao;
                k.unidOrc = m_o.numerado ? numUnid : codigos(l.uo);
                k.setor = m_o.numerado ? numUnid + t(setores.value(l.setor).second) : codigos(l.setor);
                k.matricula = matricula;
                k.competencia = comp;
                k.pagamento = derivados.pagamento;
                k.cbo = t(cbo);
                k.ocorrencia = doVinculo[0](vf.agente);
                k.cargo = codigos(l.cargo);
                k.nomeCargo = t(nomeCargo);
                k.vinculo = codigos(l.vinculo);
                k.nomeVinculo = t(nomeVinculo.value(l.vinculo));
                k.banco = doVinculo[1](vf.banco);
                k.agencia = doVinculo[2](vf.agencia);
                k.conta = vf.conta.toString();
                const DependentesContados d = contadosDe(contados, l.funciona);
                k.depIr = d.ir;
                k.depSf = d.sf;
                k.baseIr = ir;
                k.baseInss = b.inss;
                k.basePm = b.pm;
                k.baseFgts = fgts ? b.inss : sys::Currency();
                k.salarioBase = b.sb;
                k.funcao = l.temFuncao ? codigos(l.codigoFuncao) : QString();
                k.nivel = doVinculo[3](vf.nivel);
                k.horas = doVinculo[4](vf.horas);
                m_g.setRegK250(k);
                linha(m_g.RegK250(), true);
                ++r.k250;
            }
            progresso(fase, ++n, total);
        });
    }

    // 12. Items.
    {
        QString adicional, falta;
        {
            db::Query q = abrir(m_tx, QStringLiteral("SELECT ADCIONAL_NOTURNO, FALTA FROM PARAMS_SYSTEM"), {});
            if (q.next()) {
                adicional = t(q.value(0));
                falta = t(q.value(1));
            }
        }
        QHash<QString, std::pair<QDate, QDate>> ferias;
        {
            db::Query q = std::move(*m_ferias);
            while (q.next()) {
                const QString m = t(q.value(0)).trimmed();
                if (!ferias.contains(m))
                    ferias.insert(m, {q.value(1).toDate(), q.value(2).toDate()});
            }
        }
        // The filter's rows of an event in its register, once for each payroll type of
        // their letter (as a join with both registers gives them), in the items' order, as
        // they were kept when read.
        const QString fase = QStringLiteral(" Gerando Itens de Folha de Pagamento ");
        const int total = mes.totalItens;
        int n = 0;
        LinhaMes::Texto texto;
        QString matricula;
        TextosDeCodigos codigos;
        mes.itens.percorrer([&](QByteArrayView bytes) {
            const LinhaMes l(bytes, texto);
            if (matricula != l.matricula)
                matricula = l.matricula.toString();
            const Evento& ev = *l.evento;
            const sys::Currency valor = l.c->tipoProv == u'P' ? l.valorPro : l.valorDsp;
            if (valor > sys::Currency()) {
                const QString tipo(l.c->tipo);
                const bool decimoTerceiro = l.c->tipo == u'D';
                const QString& cprov = ev.cprov;
                EntradaReferencia e;
                e.ref = l.ref();
                e.cprov = cprov;
                e.quantidade = l.quantidade;
                e.base = l.base;
                e.operacao = l.c->operacao;
                e.tipoFalta = l.c->tipoFalta;
                e.tipoDecimo = QString(l.c->decimo);
                e.adicionalNoturno = adicional;
                e.falta = falta;
                if (cprov == u"UT") {
                    const auto it = ferias.constFind(matricula.trimmed());
                    if (it != ferias.cend())
                        e.ferias = *it;
                }
                if (cprov == u"IR")
                    e.dependentesIr = contadosDe(contados, l.funciona).ir;

                DadosK300 k;
                k.cnpj = cnpj;
                k.tipoFolha = tipo;
                k.orgao = numOrgao.contains(l.orgao) ? codigos(l.orgao) : QString();
                k.matricula = matricula;
                k.competencia = l.c->derivados().competencia;
                k.evento = codigos(l.provento);
                k.valor = valor;
                k.tipoProv = QString(l.c->tipoProv);
                k.indIr = ev.ir == u"S" ? (decimoTerceiro ? QStringLiteral("2") : QStringLiteral("1"))
                                        : QStringLiteral("3");
                if (ev.inss == u"S")
                    k.indInss = decimoTerceiro ? QStringLiteral("2") : QStringLiteral("1");
                else if (cprov == u"IN")
                    k.indInss = QStringLiteral("3");
                else if (cprov == u"SF")
                    k.indInss = QStringLiteral("4");
                else if (cprov == u"LM")
                    k.indInss = QStringLiteral("5");
                else
                    k.indInss = QStringLiteral("9");
                k.referencia = GeraRef(e);
                m_g.setRegK300(k);
                linha(m_g.RegK300(), true);
                ++r.k300;
            }
            progresso(fase, ++n, total);
        });
    }
    // Closing records.
    m_g.setRegK990(m_linhasK + 1);
    linha(m_g.RegK990(), true);
    linha(TGeradorPortalRH::RegL001(), false);
    linha(TGeradorPortalRH::RegL990(), false);
    m_g.setReg9001(QStringLiteral("0"));
    linha(m_g.Reg9001(), false);
    for (const auto& [codigo, n] : lista9900({r.k050, r.k100, r.k150, r.k250, r.k300})) {
        m_g.setReg9900(codigo, n);
        linha(m_g.Reg9900(), false);
    }
    m_g.setReg9990(kLinhasBloco9);
    linha(m_g.Reg9990(), false);
    m_g.setReg9999(m_linhas + 1);
    linha(m_g.Reg9999(), false);
    r.linhas = m_linhas;
    return r;
}

} // namespace portalrun_impl
} // namespace integration
