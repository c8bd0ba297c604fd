// FP (958): each payroll's budgetary, expense and extra-budgetary sums from the items' walk,
// less the 13th-salary advances, into the work table FP and cdsFP, with the pension amounts
// (stage 7). Takes the items (stage 2); writes the FP file and leaves cdsFP for AF.

#include "sim/IntegracaoSIMEtapas.h"

#include <QDir>

namespace sim {

namespace integracao_detail {

// The few advance events are read first and their pay rows of the competence through the index
// on event and competence (the outer join keeps that order; the payroll-type join then drops an
// event without rows): joined the other way the database walked every pay row of the month.
const QString kSelecaoAdiantamentos =
    QStringLiteral("SELECT FO.MATRICULA, TF.ZAD_OVOV_UVUDU AS CODIGO, SUM(FO.VL_TOTAL_DSP) AS VALOR "
                   "FROM PROVENTOS P LEFT JOIN FOLHA FO ON FO.CD_PROVENTO = P.CODIGO "
                   "AND FO.ANO_REF = :ANO AND FO.MES_REF = :MES "
                   "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = FO.TIPOFOLHA "
                   "AND (TF.TIPO_DECIMO = FO.TIPODECIMO OR FO.TIPODECIMO = 'R') "
                   "WHERE P.CPROV = 'DT' AND P.ACUM_LIQUIDO = 'S' GROUP BY 1, 2");

// Rows come grouped by registration and payroll code, so one registration may take several rows,
// which add up in its single entry. With 100 under DF, 50 under NO and 30 under another code, df
// is 100, dfNo 150 and todas 180.
QHash<QString, Adiantamento> adiantamentos(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    QHash<QString, Adiantamento> r;
    const std::unique_ptr<LeitorGerador> leitor = leituraLonga(c, kSelecaoAdiantamentos, anoMes(p.ano, p.mes));
    LeitorGerador& q = *leitor;
    while (q.next()) {
        // The key is the registration padded with zeros to 7 characters, and the item walk looks
        // it up through matricula7; both sides must give the same text or the advance is not
        // deducted. The first row of a registration creates its entry here.
        Adiantamento& a = r[FuncaoGeral::PadleftChar(q.s(QStringLiteral("MATRICULA")), u'0', 7)];
        const QString codigo = q.s(QStringLiteral("CODIGO"));
        const Currency v = q.m(QStringLiteral("VALOR"));
        if (codigo == u"DF")
            a.df += v;
        if (codigo == u"DF" || codigo == u"NO")
            a.dfNo += v;
        a.todas += v;
    }
    return r;
}

// Fixes two decimals first and then fills with zeros on the left, so the width counts the whole
// text, decimals included.
QString valorPadded(Currency v, int largura) { return FuncaoGeral::PadleftChar(v.toString(2), u'0', largura); }

// Answers the pension amounts of one payroll line. The constructor maps organ and unit to their
// sectors and secretariats; de() then adds up the competence's pension sums that fall within those
// sets. It holds the context by reference and the register by bare pointer, so both must outlive
// the object.
class ValoresPMFolhas
{
public:
    // `cadastro`: the agents' register the run has read already, if any (the sums then take
    // the bonds' settings and situations from it).
    ValoresPMFolhas(const ContextoIntegracao& c, const QString& ano, const QString& mes,
                    CadastroAgentes* cadastro = nullptr)
        : m_c(c), m_ano(ano), m_mes(mes), m_cadastro(cadastro)
    {
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT CDORGAO, CDUNIDADE, CDSETOR, CDSECRETA FROM INTEGRAFOL220 "
                                       "WHERE EXERCICIO = :ANO AND CDORGAO IS NOT NULL AND CDUNIDADE IS NOT NULL"),
                        {{QStringLiteral("ANO"), ano}});
        while (q.next()) {
            // Several rows may share an organ and unit; they gather in one entry, and the sets
            // drop repeated sectors and secretariats. Trailing blanks are removed from the set
            // values here and from the arguments in de(), so that fixed-width columns compare
            // equal.
            Setores& s = m_setores[comoBanco(q.v(QStringLiteral("CDORGAO"))) + kSep +
                                   comoBanco(q.v(QStringLiteral("CDUNIDADE")))];
            s.setores.insert(data::semBrancosFinais(q.s(QStringLiteral("CDSETOR"))).toString());
            s.secretarias.insert(data::semBrancosFinais(secretariaPM(q.s(QStringLiteral("CDSECRETA")))).toString());
        }
    }

    // Sector and secretariat are tested each against its own set, not as a pair: with rows (sector
    // 1, secretariat A) and (sector 2, secretariat B), a sum of sector 1 and secretariat B is
    // counted too. When no sum matches, the result keeps its initial amounts.
    ValoresPM de(const QString& cdorgao, const QString& cdunidade, const QString& sit, const QString& letra)
    {
        const auto it = m_setores.constFind(data::semBrancosFinais(cdorgao).toString() + kSep +
                                            data::semBrancosFinais(cdunidade).toString());
        // An organ and unit without sectors cannot be answered: the loop below uses the entry
        // unconditionally, so control may go on only with a pair that was found.
        if (it == m_setores.cend())
            semSetoresPM(m_c.env, cdorgao, cdunidade, m_ano);
        const QString sitBanco = data::semBrancosFinais(sit).toString();
        const QString letraBanco = data::semBrancosFinais(letra).toString();
        ValoresPM r;
        // Letter D picks the 13th-salary list and any other letter the normal one; the letter is
        // still compared inside the loop, since a list is not taken to hold one letter alone.
        for (const Soma& s : somas(letra == u"D"))
            if (s.sit == sitBanco && s.letra == letraBanco && it->secretarias.contains(s.secretaria) &&
                it->setores.contains(s.setor)) {
                r.base += s.base;
                r.patronal += s.patronal;
                // The reserve has no column of its own in the line and goes into the employer's
                // amount: patronal 200 and reserva 30 give 230.
                r.patronal += s.reserva;
                r.empregados += s.empregados;
            }
        return r;
    }

private:
    struct Setores
    {
        QSet<QString> setores, secretarias;
    };
    using Soma = SomaPensao;

    // Both letters' sums come from one read of the competence, at the first line that asks.
    const std::vector<Soma>& somas(bool decimo)
    {
        // m_normal stands as the "already read" mark for both lists, so the two must be filled
        // together. Being optional, it tells a competence not yet read from one read and found
        // empty.
        if (!m_normal) {
            m_normal.emplace();
            m_decimo.emplace();
            somasPensao(m_c.tx, m_c.env, m_ano, m_mes, *m_normal, *m_decimo, qsizetype(1) << 20, m_cadastro,
                        abertas(m_c));
        }
        return decimo ? *m_decimo : *m_normal;
    }

    const ContextoIntegracao& m_c;
    QString m_ano, m_mes;
    // Not owned, and may be null.
    CadastroAgentes* m_cadastro;
    QHash<QString, Setores> m_setores;
    std::optional<std::vector<Soma>> m_normal, m_decimo;
};

} // namespace integracao_detail

// The order matters: the work table is emptied and committed, the items are summed in memory, the
// sums go to FP, FP is read back into cdsFP, and the file is written from cdsFP. Running it again
// for a competence starts from an empty table and dataset.
void GeraFPIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& pIn)
{
    const ParametrosIntegracao p = comDias(pIn);
    QDir().mkpath(p.caminho);
    c.tx.execute(QStringLiteral("DELETE FROM FP"));
    c.tx.commitRetaining();
    ds::Dataset& cds = c.dm.cdsFP;
    c.dm.cdsFP.emptyDataset();
    // After the commit: reads opened ahead from here see the work table as this transaction does.
    LeiturasIntegracao::Dados proprias({ItensCompetencia::kFolhas});
    LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);

    // Rates of the competence.
    Currency percPatronal, percEmpregados;
    {
        // Without a row for the competence the rate stays zero, and then the employees' rate is
        // not read either and stays zero as well. Both rates close every line written to the file.
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT FIRST 1 PERC_PMSS FROM FAP_COMPETENCIA WHERE ANO || MES = :COMP"),
                        {{QStringLiteral("COMP"), p.ano + p.mes}});
        if (q.next())
            percPatronal = q.m(QStringLiteral("PERC_PMSS"));
    }
    if (percPatronal > Currency()) {
        LeitorGerador q(c.tx, c.env,
                        QStringLiteral("SELECT FIRST 1 VALOR FROM PROVENTOS WHERE CPROV = 'PM' ORDER BY CODIGO"), {});
        if (q.next())
            percEmpregados = q.m(QStringLiteral("VALOR"));
    }

    const Setores220 setores(c, p.ano);
    const Eventos eventos(c);
    const QHash<QString, Adiantamento>& adiant = lidas.adiantamentos13(c, p);
    const TabelasItens& tabelas = lidas.itens(c, p, ItensCompetencia::kFolhas);

    // The sums of each payroll (organ, unit, court payroll type), in the order first met.
    struct Soma
    {
        QString orgao, unidade, tpFol;
        Currency orc, dsp, ext;
    };
    // The index holds positions and not pointers, because the vector may move its elements as it
    // grows.
    std::vector<Soma> somas;
    QHash<QString, std::size_t> indice;
    {
        using I = ItensCompetencia;
        const ItensCompetencia& itens = tabelas.todos();
        const std::vector<EventoDoItem> doItem = eventosDosItens(p, eventos, itens);
        OrgaosDosItens orgaos(setores, itens);
        std::vector<bool> classeO;
        // The class text is compared once per distinct value, so the walk tests a flag by number
        // instead of a string per item.
        for (quint32 classe = 0; classe < itens.distintos(I::kClasse); ++classe)
            classeO.push_back(itens.valor(I::kClasse, classe).trimmed() == u"O");
        // The sum of each pair of organ and unit's number and payroll type's number, found by
        // its key the first time.
        std::unordered_map<quint64, std::size_t> daFolha;
        // In the key's order (sector, payroll letter, registration, bond type, item, class).
        PercursoItens leitura(c, itens, I::kFolhas, QStringLiteral("Analisando dados das Folhas de Pagamento  Registro "));
        const I::Linha* l = nullptr;
        while (leitura.next(l)) {
            if (!tabelas.pago(*l))
                continue;
            const Evento& e = doItem[l->postos[I::kItem]].evento;
            const TabelasItens::Item& t = tabelas.item(*l);
            // These items enter none of the three sums.
            if (t.grupo == u"DA" && t.subgrupo == u"DD" && e.infTcm == u"N")
                continue;
            const quint32 orgao = orgaos.numero(*l), tipo = tabelas.numeroTipoFolha(*l);
            // The organ number fills the high 32 bits and the type number the low 32, so two pairs
            // cannot collide: organ 3 and type 5 give 12884901893.
            const auto [folha, nova] = daFolha.try_emplace((quint64(orgao) << 32) | tipo, 0);
            if (nova) {
                const auto& [cdOrgao, cdUnidade] = orgaos.de(orgao);
                const QString& tp = tabelas.tiposFolha()[tipo];
                const QString k = chave({cdOrgao, cdUnidade, tp});
                auto it = indice.constFind(k);
                // Different numbers may still spell the same organ, unit and type; the text key
                // then leads them to one sum instead of a second row in FP.
                if (it == indice.cend()) {
                    it = indice.insert(k, somas.size());
                    somas.push_back({cdOrgao, cdUnidade, tp, {}, {}, {}});
                }
                folha->second = *it;
            }
            // Taken after the possible push_back above, which would leave an earlier reference
            // dangling.
            Soma& s = somas[folha->second];
            Currency valor = l->valor;
            // Items of a type other than R go to the expense sum, type R outside class O to the
            // extra-budgetary one, and type R of class O to the budgetary one. Each item that gets
            // here enters exactly one sum.
            if (t.tipo != u"R") {
                s.dsp += valor;
            } else if (!classeO[l->postos[I::kClasse]]) {
                s.ext += valor;
            } else {
                // The advance is taken off the budgetary value alone: a DS item of 3000 for a
                // registration with 1000 under DF adds 2000. DP items deduct DF and NO together. A
                // registration without advances yields a default entry, so nothing is deducted.
                if (e.cprov == u"DS")
                    valor -= adiant.value(matricula7(itens.texto(*l, I::kMatricula).trimmed())).df;
                else if (e.cprov == u"DP")
                    valor -= adiant.value(matricula7(itens.texto(*l, I::kMatricula).trimmed())).dfNo;
                s.orc += valor;
            }
        }
    }

    // The work table, written once per payroll, one commit.
    {
        db::Query ins(c.tx, QStringLiteral("INSERT INTO FP (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, DT_COM, "
                                           "TP_FOL, DT_EMI, DT_REF, VL_ORC, VL_DSP, VL_EXT) VALUES (:COMP, :ANO, '958', "
                                           ":CD_MUN, :EX_ORC, :CD_ORG, :CD_UNI, :COMP, :TP_FOL, :DT_EMI, :COMP, :VL_ORC, "
                                           ":VL_DSP, :VL_EXT)"));
        for (const Soma& s : somas) {
            // Bound once, this fills COMP, DT_COM and DT_REF.
            ins.bind(QStringLiteral("COMP"), db::Value(p.ano + p.mes));
            ins.bind(QStringLiteral("ANO"), db::Value(p.ano));
            ins.bind(QStringLiteral("CD_MUN"), db::Value(p.codmun.left(3)));
            // The year followed by two zeros, so 2024 becomes 202400.
            ins.bind(QStringLiteral("EX_ORC"), db::Value(p.ano + QStringLiteral("00")));
            ins.bind(QStringLiteral("CD_ORG"), db::Value(s.orgao.left(2)));
            ins.bind(QStringLiteral("CD_UNI"), db::Value(s.unidade.left(2)));
            ins.bind(QStringLiteral("TP_FOL"), db::Value(s.tpFol.left(2)));
            ins.bind(QStringLiteral("DT_EMI"), db::Value(dataEmissao(p, s.tpFol)));
            ins.bind(QStringLiteral("VL_ORC"), db::Value(s.orc));
            ins.bind(QStringLiteral("VL_DSP"), db::Value(s.dsp));
            ins.bind(QStringLiteral("VL_EXT"), db::Value(s.ext));
            ins.executeUpdate();
        }
    }
    c.tx.commitRetaining();

    {
        // The dataset takes the values as the table stored them. There is no ORDER BY, so the
        // order of rows, and thus of the file's lines, is whatever the database returns.
        LeitorGerador q(c.tx, c.env, QStringLiteral("SELECT * FROM FP"), {});
        while (q.next()) {
            cds.append();
            guardar(cds, "TP_DOC", QStringLiteral("958"));
            guardar(cds, "TP_FOL", q.s(QStringLiteral("TP_FOL")));
            guardar(cds, "COD_MUN", q.s(QStringLiteral("CD_MUN")));
            guardar(cds, "EXE_ORC", q.s(QStringLiteral("EX_ORC")));
            guardar(cds, "COD_ORG", q.s(QStringLiteral("CD_ORG")));
            guardar(cds, "COD_UND", q.s(QStringLiteral("CD_UNI")));
            guardar(cds, "DTA_COM", q.s(QStringLiteral("DT_COM")));
            guardar(cds, "DTA_EMI", q.s(QStringLiteral("DT_EMI")));
            guardar(cds, "DTA_REF", q.s(QStringLiteral("DT_REF")));
            cds.fieldByName(QStringLiteral("VLR_ORC")).setAsCurrency(q.m(QStringLiteral("VL_ORC")));
            cds.fieldByName(QStringLiteral("VLR_DSP")).setAsCurrency(q.m(QStringLiteral("VL_DSP")));
            cds.fieldByName(QStringLiteral("VLR_EXT")).setAsCurrency(q.m(QStringLiteral("VL_EXT")));
            cds.post();
        }
    }

    Arquivo arquivo(arquivoIntegracao(p.caminho, QStringLiteral("FP"), p.ano, p.mes), false);
    // The register, when the run's shared reads hold it already.
    LeiturasIntegracao::Dados propriasPensao;
    LeiturasIntegracao::Dados& lidasPensao = leituras(c, p, propriasPensao);
    ValoresPMFolhas pensao(c, p.ano, p.mes, lidasPensao.cadastro ? &*lidasPensao.cadastro : nullptr);
    Progresso escrita{c.progresso, QStringLiteral("Gerando dados das folhas de pagamento Registro "), cds.recordCount()};
    int n = 0;
    for (cds.first(); !cds.eof(); cds.next()) {
        escrita.passo(++n);
        // A payroll without a positive budgetary sum gets no line in the file but stays in FP and
        // cdsFP. The test comes before the pension lookup, so such a payroll needs no sectors
        // registered for its organ and unit.
        if (!(cds.fieldByName(QStringLiteral("VLR_ORC")).asCurrency() > Currency()))
            continue;
        const QString tp = campo(cds, "TP_FOL");
        const QString primeira = tp.left(1);
        const QString sit = primeira == u"A" ? QStringLiteral("1") : primeira == u"I" ? QStringLiteral("2")
                                                                                       : QStringLiteral("3");
        const ValoresPM pm = pensao.de(campo(cds, "COD_ORG"), campo(cds, "COD_UND"), sit, tp.mid(1, 1));
        // The pension columns follow the dataset's own fields in a fixed order: base, employees,
        // employer, then the employer's rate and the employees' rate.
        arquivo.escrever(GeraLinha(cds) + u',' + valorPadded(pm.base, 13) + u',' + valorPadded(pm.empregados, 13) +
                         u',' + valorPadded(pm.patronal, 13) + u',' + valorPadded(percPatronal, 4) + u',' +
                         valorPadded(percEmpregados, 4));
    }
    arquivo.concluir();
}

} // namespace sim
