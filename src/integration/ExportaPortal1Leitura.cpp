// The portal run's first stage, the reading: opens the run's long reads ahead (the month's
// pay rows, the bonds, the persons, the dependants, the court rows and the vacations) and
// reads the month's pay rows once, from the options' competence and filter, into the orders
// the later stages walk (LinhasDoMes): the masters' and items' rows, the bases by
// registration, and the marks each bond will ask for.
#include "integration/ExportaPortalEtapas.h"

#include "calculation/ImpostosLoads.h"
#include "data/SomasSinalizadas.h"

#include <QHash>
#include <QSet>

#include <array>
#include <cstring>
#include <set>

namespace integration {
namespace portalrun_impl {
namespace {

// A long read opened ahead (db::Query::executeAhead): its rows are read on a connection of their
// own while the run works on what it read before; they are the rows abrir() would give.
db::Query abrirAdiante(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q = preparada(tx, sql, p);
    q.executeAhead();
    return q;
}

// The short texts of the current row of a long read, kept once in `letras`: the bytes the
// server sent for their columns name them, so a repeated set is neither converted nor looked
// up by its texts again.
class LetrasDaLinha
{
public:
    // The columns of year, month, payroll type, kind of thirteenth, the row's kind, operation
    // and kind of absence.
    using Colunas = std::array<int, 7>;
    LetrasDaLinha(std::set<Letras>& letras, const Colunas& colunas) : m_letras(letras), m_colunas(colunas) {}

    const Letras* operator()(const db::Query& q)
    {
        // The key: each column's size (-1 for a null) and bytes.
        std::array<std::optional<QByteArrayView>, std::tuple_size_v<Colunas>> bytes;
        qsizetype tamanho = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = q.textBytes(m_colunas[i]);
            tamanho += qsizetype(sizeof(qint32)) + (bytes[i] ? bytes[i]->size() : 0);
        }
        m_chave.resize(tamanho);
        char* d = m_chave.data();
        for (const std::optional<QByteArrayView>& b : bytes) {
            const qint32 n = b ? qint32(b->size()) : -1;
            std::memcpy(d, &n, sizeof n);
            d += sizeof n;
            if (n > 0) {
                std::memcpy(d, b->data(), std::size_t(n));
                d += n;
            }
        }
        if (const auto i = m_porBytes.constFind(m_chave); i != m_porBytes.cend())
            return *i;
        const auto texto = [&](int i) { return q.value(m_colunas[std::size_t(i)]).toString(); };
        const Letras* letras
            = &*m_letras.insert(Letras {texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6), {}, {}}).first;
        m_porBytes.insert(QByteArray(m_chave.constData(), m_chave.size()), letras);
        return letras;
    }

private:
    std::set<Letras>& m_letras;
    const Colunas m_colunas;
    QByteArray m_chave;
    QHash<QByteArray, const Letras*> m_porBytes;
};

// The text of a text column of the current row as Query::value gives it, converted only when
// its bytes are not those of the row before (the rows of one bond come together).
class TextoDaLinhaAnterior
{
public:
    // Reads the column of the current row: whether its text is not the row before's.
    bool ler(const db::Query& q, int coluna)
    {
        const std::optional<QByteArrayView> bytes = q.textBytes(coluna);
        if (m_lido && bytes.has_value() == m_bytes.has_value() && (!bytes || *bytes == QByteArrayView(*m_bytes)))
            return false;
        m_lido = true;
        m_bytes = bytes ? std::optional<QByteArray>(bytes->toByteArray()) : std::nullopt;
        m_texto = q.value(coluna).toString();
        return true;
    }
    const QString& texto() const { return m_texto; }

private:
    bool m_lido = false;
    std::optional<QByteArray> m_bytes;
    QString m_texto;
};

// A pay row as the month's orders keep it: its fixed part, then its registration's characters.
using RegistroLinha = QVarLengthArray<char, 192>;
void gravarLinha(RegistroLinha& r, const LinhaFixa& l, QStringView matricula)
{
    r.resize(qsizetype(sizeof l) + matricula.size() * qsizetype(sizeof(char16_t)));
    std::memcpy(r.data(), &l, sizeof l);
    if (!matricula.isEmpty())
        std::memcpy(r.data() + sizeof l, matricula.utf16(), std::size_t(matricula.size()) * sizeof(char16_t));
}

} // namespace

namespace marca {
namespace {

// The marks of the current run of rows of one key, a record when the key changes.
class DaCorrida
{
public:
    template <class Gravar>
    void marcar(const QString& chave, char bits, sys::Currency deducao, Gravar&& gravar)
    {
        if (m_bits != 0 && m_chave != chave)
            fechar(gravar);
        if (m_bits == 0)
            m_chave = chave;
        m_bits = char(m_bits | bits);
        m_deducao += deducao;
    }
    template <class Gravar>
    void fechar(Gravar&& gravar)
    {
        if (m_bits != 0)
            gravar(m_chave, m_bits, m_deducao);
        m_bits = 0;
        m_deducao = sys::Currency();
    }

private:
    QString m_chave;
    char m_bits = 0;
    sys::Currency m_deducao;
};

} // namespace
} // namespace marca

void Execucao::abrirLeiturasLongas()
{
    Params p = m_o.filtro.params;
    p.emplace_back(QStringLiteral("PT_ANO"), db::Value(m_o.ano));
    p.emplace_back(QStringLiteral("PT_MES"), db::Value(m_o.mes));
    m_folhaDoMes.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT F.CODIGO, F.MATRICULA, F.CD_FUNCIONA, F.TIPOFOLHA, F.TIPODECIMO, F.ANO_REF, F.MES_REF, "
                       "F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_CARGO, F.CD_FUNCAO, F.VINCULO, F.CD_PROVENTO, "
                       "F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF, F.QUANTIDADE, F.BASE_CALCULO, F.OPERACAO, "
                       "F.TIPOFALTA, F.CPROV, IIF(1 = 1")
            + m_o.filtro.sql
            + QStringLiteral(", 1, 0) FROM FOLHA F "
                             "WHERE F.ANO_REF = :PT_ANO AND F.MES_REF = :PT_MES"),
        p));
    m_vinculosFuncionario.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.INSS_BRUTO_2VINCULOS, VF.DEDUZIR_INNS_OUTROVINC, "
                       "VF.INSS_OUTRO, VF.IRRF_BRUTO_2VINCULOS, VF.DEDUZIR_IR_OUTROVINC, VF.APOSENTADO, VF.PINSS, "
                       "VF.FIXAR_BASE_PM, VF.BASE_PM, VF.VINCULO, VF.ORGAO, VF.SETOR, VF.CD_UNID_ORC, "
                       "VF.AGENT_NOCIV, VF.BANCO, VF.AGENCIA, VF.CONTA, VF.HORAS_TRAB, VF.CD_NIVSAL, "
                       "VF.DAT_ADMISS, VF.DATA_DESLIG FROM VINCULOS_FUNCIONARIO VF ORDER BY VF.CD_FUNCIONA"),
        {}));
    m_tribunal.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT MATRICULA, TR_SERV_PUBLICO, TIPO_EXPED, NUM_EXPED, DATA_EXPED FROM FUNCIONARIO_TCMCE"), {}));
    m_pessoas.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT F.MATRICULA, F.DATANASC, F.CD_NATURALIDADE, F.CPF, F.PIS_PASEP, F.NOME, F.RG, F.PAI, "
                       "F.MAE, F.SEXO, F.ESTADO_CIVIL, F.NACIONALIDADE, F.RUA, F.NRUA, F.BAIRRO, F.CIDADE, "
                       "F.GRAU_INSTRUCAO, F.DATA_EMISS_RG, F.ORG_EMISSOR, F.DATA_CAD_PASEP, F.T_ELEITOR, "
                       "F.ZONA_ELEITORAL, F.SECAO_ELEITORAL, F.CTPS, F.SERIE_CTPS, F.UF_CTPS, F.TELEFONE1, "
                       "F.TELEFONE2, F.NOMECONJUGE, F.CPFCONJUGE, F.DATA_NASCCONJUGE FROM FUNCIONARIO F "
                       "ORDER BY F.MATRICULA"),
        {}));
    m_dependentes.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT ") + QLatin1String(calculation::kColunasDependenteImposto)
            + QStringLiteral(", NOME FROM DEPENDENTES ORDER BY COD_FUNCIO"),
        {}));
    m_ferias.emplace(abrirAdiante(m_tx,
        QStringLiteral("SELECT MATRICULA, INIAQUIS, FIMAQUISI FROM FERIAS WHERE ANO_REF = :ANO AND MES_REF = :MES "
                       "ORDER BY MATRICULA, CODIGO"),
        {{QStringLiteral("ANO"), m_o.ano}, {QStringLiteral("MES"), m_o.mes}}));
}

void Execucao::lerLinhasDoMes(const QString& letra, LinhasDoMes& r, const std::function<bool(const LinhaFixa&)>& doGrupo)
{
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, CPROV, INSS, IR FROM PROVENTOS"), {}); q.next();)
        m_eventos.insert(q.value(0).toInt(), {t(q.value(1)), t(q.value(2)), t(q.value(3))});
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT COD_TIPO, TIPO_DECIMO FROM TIPOS_FOLHA"), {}); q.next();)
        m_tiposFolha.emplace_back(semBrancos(q.value(0).toString()), q.value(1));
    // The bond types' pension schemes (the filter's rows are of a bond type in the register).
    QHash<std::int64_t, QString> regimes;
    for (db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, REG_PREV FROM VINCULOS"), {}); q.next();)
        regimes.insert(q.value(0).toInt(), q.value(1).toString());
    // The events flagged for each base in the competence's payroll.
    QSet<std::int64_t> inss, ir, pm;
    if (!letra.isEmpty()) {
        db::Query q = abrir(m_tx,
            QStringLiteral("SELECT CD_PROVENTO, MAX(IIF(INSS = 'S', 1, 0)), MAX(IIF(IR = 'S', 1, 0)), "
                           "MAX(IIF(AC_PMSS = 'S', 1, 0)) FROM PROVENTOS_HISTORICOS "
                           "WHERE ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = :TIPO GROUP BY CD_PROVENTO"),
            {{QStringLiteral("ANO"), m_o.ano}, {QStringLiteral("MES"), m_o.mes}, {QStringLiteral("TIPO"), letra}});
        while (q.next()) {
            const std::int64_t codigo = q.value(0).toInt();
            if (q.value(1).toInt())
                inss.insert(codigo);
            if (q.value(2).toInt())
                ir.insert(codigo);
            if (q.value(3).toInt())
                pm.insert(codigo);
        }
    }
    db::Query q = std::move(*m_folhaDoMes);
    const auto valor = [](const db::Value& v) {
        return v.isNull() ? std::nullopt : std::optional<sys::Currency>(v.toCurrency());
    };
    struct DoFiltroAnterior
    {
        QString chave;
        std::pair<std::int64_t, std::optional<std::int64_t>> cargo;
        std::int64_t orgao, unidade;
    };
    std::optional<DoFiltroAnterior> anterior;
    // The rows' short texts, their references and kinds of event, and the registration (the
    // rows of a bond come together), each converted once.
    LetrasDaLinha letrasDaLinha(r.letras, {5, 6, 3, 4, 14, 20, 21});
    TextosDaColuna cprovs;
    TextoDaLinhaAnterior matriculaDaLinha;
    QString chaveMatricula, chaveAparada;
    std::optional<std::array<std::int64_t, 3>> estruturaAnterior;
    // The marks of each run of rows of one key, and the structures of the rows outside the
    // filter's (a bond's repeated ones once), as records.
    QByteArray bytesDasMarcas;
    marca::DaCorrida marcasDaCorrida;
    const auto guardarMarcas = [&](const QString& chave, char bits, sys::Currency deducao) {
        marca::iniciar(bytesDasMarcas, chave, marca::kMarcas);
        marca::acrescentarBytes(bytesDasMarcas, bits);
        marca::acrescentarBytes(bytesDasMarcas, deducao);
        r.marcas.acrescentar(bytesDasMarcas);
    };
    std::optional<std::pair<QString, std::array<std::int64_t, 3>>> estruturaDeFora;
    RegistroLinha registro;
    // The chosen payroll's rows of one bond that come together, their figures added up.
    SomaDeBases somaDasBases;
    QByteArray bytesDasBases;
    const auto guardarBases = [&](const QString& matricula, const Bases& b) {
        b.gravar(bytesDasBases, matricula);
        r.bases.acrescentar(bytesDasBases);
    };
    while (q.next()) {
        if (matriculaDaLinha.ler(q, 1)) {
            chaveMatricula = semBrancos(matriculaDaLinha.texto());
            chaveAparada = chaveMatricula.trimmed();
        }
        const QString& matricula = matriculaDaLinha.texto();
        const std::int64_t provento = q.value(13).toInt();
        const std::optional<sys::Currency> pro = valor(q.value(15)), dsp = valor(q.value(16));
        const Letras* const letrasDaLinhaAtual = letrasDaLinha(q);
        const std::array<std::int64_t, 3> estrutura {q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt()};
        const std::int64_t codigoVinculo = q.value(12).toInt(), codigoCargo = q.value(10).toInt();
        const db::Value funcaoDaLinha = q.value(11);
        const std::optional<std::int64_t> codigoFuncao
            = funcaoDaLinha.isNull() ? std::nullopt : std::optional<std::int64_t>(funcaoDaLinha.toInt());
        // A row of the filter (whose bond type is in its register, as a join with it keeps).
        const bool daCondicao = q.value(23).toInt() == 1 && regimes.contains(codigoVinculo);
        const QString& tipoFolha = letrasDaLinhaAtual->tipo;
        const QStringView tipoSemBrancos = data::semBrancosFinais(tipoFolha);
        // The row's organ, budget unit and sector, for the sectors of the filter's bonds.
        if (daCondicao && tipoSemBrancos != u"A" && tipoSemBrancos != u"F" && tipoSemBrancos != u"P") {
            if (estrutura != estruturaAnterior)
                r.estruturasDoFiltro.insert(estrutura);
            estruturaAnterior = estrutura;
        } else if (!estruturaDeFora || estruturaDeFora->first != chaveMatricula || estruturaDeFora->second != estrutura) {
            estruturaDeFora.emplace(chaveMatricula, estrutura);
            marca::iniciar(bytesDasMarcas, chaveMatricula, marca::kEstrutura);
            for (const std::int64_t c : estrutura)
                marca::acrescentarBytes(bytesDasMarcas, c);
            r.marcas.acrescentar(bytesDasMarcas);
        }
        const bool daLetra = tipoSemBrancos == letra;
        if (!letra.isEmpty() && daLetra) {
            // RetornaBases' flagged sums: the net of the flagged events, the INSS one of the
            // general scheme's bonds, the own scheme's of its bonds.
            const QString& chave = chaveMatricula;
            Bases b;
            sys::Currency deducao;
            const sys::Currency liquido = pro.value_or(sys::Currency()) - dsp.value_or(sys::Currency());
            const auto v = regimes.constFind(codigoVinculo);
            const QStringView regPrev = v == regimes.cend() ? QStringView() : data::semBrancosFinais(*v);
            if (inss.contains(provento) && regPrev == u"1")
                b.inss += liquido;
            const QString* const textoCprov = cprovs(q, 22);
            const QString cprov = textoCprov ? *textoCprov : QString();
            if (ir.contains(provento)) {
                b.ir += liquido;
                if (!data::reduzRendimentoIrrf(data::semBrancosFinais(cprov)))
                    deducao += dsp.value_or(sys::Currency());
            }
            if (pm.contains(provento) && (regPrev == u"2" || regPrev == u"3"))
                b.pm += liquido;
            const std::int64_t codigo = q.value(0).toInt();
            if (data::semBrancosFinais(cprov) == u"SB" && (!b.temSb || codigo < b.codigoSb)) {
                b.temSb = true;
                b.codigoSb = codigo;
                b.sb = pro.value_or(sys::Currency());
            }
            somaDasBases.somar(chave, b, guardarBases);
            marcasDaCorrida.marcar(chaveAparada, marca::kComLinhas, deducao, guardarMarcas);
        }
        if (!daCondicao)
            continue;
        r.eventos.insert(provento);
        if (tipoSemBrancos != u"A" && tipoSemBrancos != u"F" && tipoSemBrancos != u"P") {
            // A bond's rows mostly come together with the same post and structure: what the
            // row before put in the sets is not looked up again.
            const std::pair<std::int64_t, std::optional<std::int64_t>> cargo {codigoCargo, codigoFuncao};
            if (!anterior || anterior->chave != chaveMatricula || anterior->cargo != cargo
                || anterior->orgao != estrutura[0] || anterior->unidade != estrutura[1]) {
                marcasDaCorrida.marcar(chaveMatricula, marca::kDoFiltro, sys::Currency(), guardarMarcas);
                r.cargos.insert(cargo);
                r.orgaos.insert(estrutura[0]);
                r.unidades.insert(estrutura[1]);
                anterior = DoFiltroAnterior {chaveMatricula, cargo, estrutura[0], estrutura[1]};
            }
        }
        if (!letra.isEmpty() && !daLetra)
            continue;
        LinhaFixa l;
        l.codigo = q.value(0).toInt();
        l.funciona = q.value(2).toInt();
        l.c = letrasDaLinhaAtual;
        l.orgao = std::int32_t(estrutura[0]);
        l.uo = std::int32_t(estrutura[1]);
        l.setor = std::int32_t(estrutura[2]);
        l.cargo = std::int32_t(codigoCargo);
        if (codigoFuncao) {
            l.temFuncao = true;
            l.codigoFuncao = std::int32_t(*codigoFuncao);
        }
        l.vinculo = std::int32_t(codigoVinculo);
        l.provento = provento;
        l.temPro = pro.has_value();
        l.valorPro = pro.value_or(sys::Currency());
        l.temDsp = dsp.has_value();
        l.valorDsp = dsp.value_or(sys::Currency());
        l.textoRef = r.refs(q, 17);
        l.quantidade = q.value(18).toCurrency();
        l.base = q.value(19).toCurrency();
        const auto ev = m_eventos.constFind(provento);
        l.evento = ev == m_eventos.cend() ? nullptr : &*ev;
        const bool soMesmoDecimo = letra == u"D";
        const auto [tiposGrupo, tiposItem] = tiposDaLetra(*l.c, soMesmoDecimo);
        const bool deGrupo = tiposGrupo != 0 && doGrupo(l);
        // (The row's bond type is in its register, as a join with it keeps.)
        const int vezes = l.evento ? tiposItem : 0;
        if (!deGrupo && vezes == 0)
            continue;
        gravarLinha(registro, l, matricula);
        const QByteArrayView bytes(registro.data(), registro.size());
        if (deGrupo) {
            r.grupos.acrescentar(bytes);
            if (foraDaOrdem(matricula))
                r.chavesForaDaOrdem.insert(matricula.trimmed());
        }
        for (int i = 0; i < vezes; ++i)
            r.itens.acrescentar(bytes);
        r.totalItens += vezes;
    }
    somaDasBases.fechar(guardarBases);
    marcasDaCorrida.fechar(guardarMarcas);
}

} // namespace portalrun_impl
} // namespace integration
