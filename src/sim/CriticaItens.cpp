// The critiques of the remuneration items (IR), the concessions of items (CR) and the agents'
// payroll values (AF).

#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "sim/CriticaLeitura.h"
#include "sim/CriticaSIM.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace sim {

using detail::Cursor;
using FuncaoGeral::SqlParams;

namespace {

// Text as the database compares it: trailing blanks do not count.
QString semBrancosFinais(const QString& s) { return data::semBrancosFinais(s).toString(); }

} // namespace

// ------------------------------------------------------------------ IR

bool CriticaSIM::Critica_IR(const QString& nomeArquivo, bool critica)
{
    // Every court row of the active informed items, for the uniqueness of the court codes.
    struct Linha
    {
        qint64 provento;
        QString cdTcm;
    };
    std::vector<Linha> linhas;
    QHash<QString, std::vector<qint64>> porCodigoTcm; // CD_TCM -> the items carrying it
    QSet<qint64> proprioCodigo;                        // items whose CD_TCM is "000"
    {
        Cursor c(m_ctx,
                 QStringLiteral("SELECT IR.CD_PROVENTO, IR.CD_TCM FROM IR_TCM_CE IR JOIN PROVENTOS P ON P.CODIGO = "
                                "IR.CD_PROVENTO WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'"),
                 {});
        while (c.next()) {
            const qint64 p = c.i(QStringLiteral("CD_PROVENTO"));
            const QString tcm = semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
            porCodigoTcm[tcm].push_back(p);
            if (tcm == QLatin1String("000"))
                proprioCodigo.insert(p);
        }
    }
    const int total = contar(QStringLiteral("SELECT COUNT(*) AS N FROM PROVENTOS WHERE ATIVO = 'S' AND INF_TCM = 'S'"), {});
    Cursor c(m_ctx,
             QStringLiteral("SELECT P.CODIGO, P.NOME, P.TIPO, IR.CODIGO AS IR_CODIGO, IR.CD_PROVENTO, IR.CD_TCM, "
                            "IR.T_AMPARO, IR.NUM_AMPARO, IR.NUM_DECRETO, IR.CLASSIFICACAO FROM PROVENTOS P "
                            "LEFT JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = P.CODIGO AND NOT EXISTS (SELECT 1 FROM IR_TCM_CE X "
                            "WHERE X.CD_PROVENTO = P.CODIGO AND X.CODIGO < IR.CODIGO) WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S' ORDER BY P.CODIGO"),
             {});
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo IR"), m_p.ano, m_p.mes, m_p.versao, QStringLiteral(" Total de itens: "),
                   m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total, QStringLiteral("Item"));
    int atual = 0;
    while (c.next()) {
        b.novaUnidade(QString());
        const QString nome = c.s(QStringLiteral("NOME"));
        const QString prefixo = QStringLiteral("   Erro: Item ") + c.s(QStringLiteral("CODIGO")) + QLatin1Char(' ') + nome;
        const auto achado = [&](const QString& resto) { b.achado({prefixo + resto}, kE); };
        if (c.nulo(QStringLiteral("IR_CODIGO"))) {
            achado(QStringLiteral(" não foi cadastrado na tabela do TCM"));
        } else {
            const qint64 provento = c.i(QStringLiteral("CD_PROVENTO"));
            const QString tcm = semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
            bool duplicado = false;
            if (tcm != QLatin1String("000")) {
                // Another item whose own code is this court code, or that carries the same code.
                // A court code that is no number names no item's own code.
                bool numero = false;
                const qint64 comoNumero = tcm.trimmed().toLongLong(&numero);
                if (numero && comoNumero != provento && proprioCodigo.contains(comoNumero))
                    duplicado = true;
                for (qint64 outro : porCodigoTcm.value(tcm))
                    if (outro != provento)
                        duplicado = true;
            } else {
                duplicado = porCodigoTcm.contains(FuncaoGeral::PadleftChar(QString::number(provento), QLatin1Char('0'), 3));
            }
            if (duplicado)
                achado(QStringLiteral(" Código Duplicado"));
            const QString amparo = c.s(QStringLiteral("T_AMPARO"));
            if (!naLista(amparo, QStringLiteral("_J_M_E_F_G_C_")))
                achado(QStringLiteral(" Valor do Campo Tipo de Amparo legal Inválido (") + amparo + QLatin1Char(')'));
            const QString numAmparo = c.s(QStringLiteral("NUM_AMPARO"));
            if (numAmparo.isEmpty())
                achado(QStringLiteral(" Valor do Campo Número do Amparo legal em Branco (") + numAmparo + QLatin1Char(')'));
            const QString decreto = c.s(QStringLiteral("NUM_DECRETO"));
            if (decreto.isEmpty())
                achado(QStringLiteral(" Valor do Campo Numero do decreto (") + decreto + QLatin1Char(')'));
            const QString classe = c.s(QStringLiteral("CLASSIFICACAO"));
            const QString tipo = c.s(QStringLiteral("TIPO"));
            if (!naLista(classe, QStringLiteral("_O_E_B_")))
                achado(QStringLiteral(" Valor do Campo Classificação Inválido (") + classe + QLatin1Char(')'));
            else if ((tipo == QLatin1String("-") && classe != QLatin1String("B"))
                     || (tipo == QLatin1String("+") && classe == QLatin1String("B")))
                achado(QStringLiteral(" Valor do Campo Classificação Inválido para o item ") + nome);
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total, QStringLiteral("Item"));
    }
    b.terminar();
    return critica || b.resultado();
}

// ------------------------------------------------------------------ CR

bool CriticaSIM::Critica_CR(const QString& nomeArquivo, bool critica)
{
    SqlParams paramsVinculos;
    const QString vinculos = condicaoVinculos(QStringLiteral("VF.VINCULO"), paramsVinculos);
    // The sector and posting sent to the court are looked up in the registers read once.
    const QString origem = QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA ");
    const QString condicao = QStringLiteral(" WHERE VF.ATIVO = 'S' AND ") + vinculos;
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalCR;

    // The items, with their court codes: the first (by CODIGO) and all of them.
    struct Item
    {
        QString codigo, nome;
        bool temTcm = false;
    };
    QHash<qint64, Item> itens;
    {
        Cursor c(m_ctx, QStringLiteral("SELECT P.CODIGO, P.NOME FROM PROVENTOS P WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'"), {});
        while (c.next())
            itens.insert(c.i(QStringLiteral("CODIGO")), {c.s(QStringLiteral("CODIGO")), c.s(QStringLiteral("NOME"))});
    }
    QHash<qint64, QString> primeiroTcm;     // the item's first court code, as stored
    QHash<qint64, QStringList> codigosTcm;  // every court code of the item, blanks trimmed
    {
        Cursor c(m_ctx, QStringLiteral("SELECT CD_PROVENTO, CD_TCM FROM IR_TCM_CE ORDER BY CODIGO"), {});
        while (c.next()) {
            const qint64 item = c.i(QStringLiteral("CD_PROVENTO"));
            if (!primeiroTcm.contains(item))
                primeiroTcm.insert(item, c.s(QStringLiteral("CD_TCM")));
            codigosTcm[item] << semBrancosFinais(c.s(QStringLiteral("CD_TCM")));
        }
        for (auto it = itens.begin(); it != itens.end(); ++it)
            it->temTcm = primeiroTcm.contains(it.key());
    }

    // The bonds in the order of the names; beside them, in the same order, the items granted to
    // each. The items paid to each (with a value, informed to the court and active) come from the
    // month's pay rows read once.
    const QString ordem = QStringLiteral(" ORDER BY FUNC.NOME, VF.CODIGO");
    // Only the bonds are sorted; each one's grants follow it through their index.
    Cursor vinc(m_ctx,
                QStringLiteral("SELECT X.VF_CODIGO, X.MATRICULA, X.SETOR, X.LOTACAO, X.NOME, C.CODIGO AS C_CODIGO, "
                               "C.CONC_CD_PROVENTO, C.NUM_EXPED_CONC, C.TIPO_EXPED_CONC, C.DATA_EXPED_CONC, "
                               "C.DATA_PUBLI_CONC FROM (SELECT VF.CODIGO AS VF_CODIGO, VF.MATRICULA, VF.SETOR, VF.LOTACAO, "
                               "FUNC.NOME")
                    + origem + condicao + ordem
                    + QStringLiteral(") X LEFT JOIN CONCESSAO_ITENS C ON C.MATRICULA = X.MATRICULA"),
                paramsVinculos);
    std::vector<qint64> itensPagos;
    // The bond's grants of one item: the first (by CODIGO) and how many.
    struct Concessao
    {
        qint64 codigo = 0;
        QString numExped, tipoExped;
        QDate dataExped, dataPubli;
        bool semDataExped = true, semDataPubli = true;
        int vezes = 0;
    };
    QHash<qint64, Concessao> concessoes;

    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo CR"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de funcionarios: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    const Efeito avisoSemMarca{false, false, true, true, false};
    int atual = 0;
    // One row per grant of each bond (one with no grant for a bond without any), the bond's rows
    // together.
    bool temLinha = vinc.next();
    while (temLinha) {
        const qint64 vfCodigo = vinc.i(QStringLiteral("VF_CODIGO"));
        const bool informa = mes.informa(vinc.i(QStringLiteral("SETOR")), vinc.i(QStringLiteral("LOTACAO")));
        const QString matricula = vinc.s(QStringLiteral("MATRICULA"));
        const bool semMatricula = vinc.nulo(QStringLiteral("MATRICULA"));
        const QString nome = vinc.s(QStringLiteral("NOME"));
        concessoes.clear();
        for (; temLinha && vinc.i(QStringLiteral("VF_CODIGO")) == vfCodigo; temLinha = vinc.next()) {
            if (!informa || vinc.nulo(QStringLiteral("C_CODIGO")))
                continue;
            Concessao& c = concessoes[vinc.i(QStringLiteral("CONC_CD_PROVENTO"))];
            const qint64 codigo = vinc.i(QStringLiteral("C_CODIGO"));
            if (c.vezes++ == 0 || codigo < c.codigo) {
                c.codigo = codigo;
                c.numExped = vinc.s(QStringLiteral("NUM_EXPED_CONC"));
                c.tipoExped = vinc.s(QStringLiteral("TIPO_EXPED_CONC"));
                c.semDataExped = vinc.nulo(QStringLiteral("DATA_EXPED_CONC"));
                c.semDataPubli = vinc.nulo(QStringLiteral("DATA_PUBLI_CONC"));
                c.dataExped = vinc.d(QStringLiteral("DATA_EXPED_CONC"));
                c.dataPubli = vinc.d(QStringLiteral("DATA_PUBLI_CONC"));
            }
        }
        if (!informa)
            continue;
        b.novaUnidade(matricula.left(7) + QLatin1Char(' ') + nome);
        itensPagos.clear();
        if (const detail::PagamentoMes* pg = semMatricula ? nullptr : mes.pagamento(matricula))
            for (const detail::LinhaPaga& l : pg->linhas)
                if (itens.contains(l.provento))
                    itensPagos.push_back(l.provento);
        std::sort(itensPagos.begin(), itensPagos.end());
        itensPagos.erase(std::unique(itensPagos.begin(), itensPagos.end()), itensPagos.end());
        for (const qint64 codigoItem : itensPagos) {
            const Item item = itens.value(codigoItem);
            const QString codNome = item.codigo + QLatin1Char(' ') + item.nome;
            const auto concessao = concessoes.constFind(codigoItem);
            if (concessao == concessoes.cend()) {
                b.achado({QStringLiteral("   Erro: Item ") + codNome + QStringLiteral(" não foi concedido a esse funcionário")}, kE);
                continue;
            }
            const Concessao& conc = *concessao;
            if (!item.temTcm)
                b.achado({QStringLiteral("   Erro: Item ") + codNome + QStringLiteral(" não foi cadastrado na tabela do TCM")},
                         kENaoMarca);
            const QString evento = item.codigo + QLatin1Char('-') + item.nome;
            const QString numExped = conc.numExped;
            if (m_p.avisar && numExped.isEmpty())
                b.achado({QStringLiteral("   Aviso: Valor do Campo Numero do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adcionado o evento ") + evento,
                          QStringLiteral("          a Numero do Expediente do Contrato do Funcionario")},
                         avisoSemMarca);
            const QString tipoExped = conc.tipoExped;
            if (!tipoExped.isEmpty() && !naLista(tipoExped.left(1), QStringLiteral("_A_D_P_C_")))
                b.achado({QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Concessão inválido para o item ") + item.nome
                          + QStringLiteral(" ( ") + tipoExped.left(1) + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && tipoExped.isEmpty())
                b.achado({QStringLiteral("   Aviso: Valor do Campo Tipo de Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adcionado o evento ") + evento,
                          QStringLiteral("          a Tipo de Expediente do Contrato do Funcionario")},
                         avisoSemMarca);
            const auto dataConcessao = [&](const QDate& data, const QString& piso, QString* t) {
                *t = textoDataSIM(data);
                return t->size() == 8 && !(*t < piso);
            };
            QString t;
            if (!conc.semDataExped && !dataConcessao(conc.dataExped, QStringLiteral("19000101"), &t))
                b.achado({QStringLiteral("   Erro: Valor do Campo Data do Expediente de Concessão inválida para o item ") + item.nome
                          + QStringLiteral(" ( ") + t + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && conc.semDataExped)
                b.achado({QStringLiteral("   Aviso: Valor do Campo Data do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adcionado o evento ") + evento,
                          QStringLiteral("          a Data de Expediente do Contrato do Funcionario")},
                         kW);
            if (!conc.semDataPubli && !dataConcessao(conc.dataPubli, QStringLiteral("19100101"), &t))
                b.achado({QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Concessão inválida para o "
                                         "item ")
                          + item.nome + QStringLiteral(" ( ") + t + QStringLiteral(" )")},
                         kE);
            if (m_p.avisar && conc.semDataPubli)
                b.achado({QStringLiteral("   Aviso: Valor do Campo Data da Publicação do Expediente de Concessão do Evento"),
                          QStringLiteral("          está em Branco caso não seja preenchido será adcionado ") + evento,
                          QStringLiteral("          a Data de Expediente do Contrato do Funcionario")},
                         kW, true);
            if (conc.vezes > 1)
                b.achado({QStringLiteral("   Erro: Chave primária Duplicada para o item ") + item.codigo + QStringLiteral(" - ")
                          + item.nome},
                         kE);
            // The bond's grants whose items carry the paid item's first court code (but "000").
            const QString cdTcm = primeiroTcm.value(codigoItem);
            const QString alvo = semBrancosFinais(cdTcm);
            int mesmoCodigo = 0;
            if (alvo != QLatin1String("000"))
                for (auto c = concessoes.cbegin(); c != concessoes.cend(); ++c)
                    mesmoCodigo += c->vezes * int(codigosTcm.value(c.key()).count(alvo));
            if (mesmoCodigo > 1)
                b.achado({QStringLiteral("   Erro: Chave primária Duplicada para o item Codigo TCM ") + cdTcm
                          + QStringLiteral(" - ") + item.nome},
                         kE, true);
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total);
    }
    b.terminar();
    return critica || b.resultado();
}

// ------------------------------------------------------------------ AF

bool CriticaSIM::Critica_AF(const QString& nomeArquivo, bool critica)
{
    // The units: registration, person and payroll type of the month's rows with a value, of a
    // payroll type other than "P", under a bond type chosen, of a bond sent to the court (the
    // bond's sector and posting): all from the month's pay rows and the bonds read once, in the
    // order of the registrations as the database sorts them.
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalAF;
    const QSet<int> escolhidos(m_p.vinculos.cbegin(), m_p.vinculos.cend());
    std::vector<QString> matriculas;
    for (auto it = mes.pagos.cbegin(); it != mes.pagos.cend(); ++it)
        if (mes.porMatricula.value(it.key()) & detail::DadosMes::kInformaTcm)
            matriculas.push_back(it.key());
    std::sort(matriculas.begin(), matriculas.end(),
              [](const QString& a, const QString& b) { return data::compararTextoComoBanco(a, b) < 0; });

    // The payroll rows of items marked inactive for the court, by registration (rare: each is a finding).
    QHash<QString, QStringList> inativos;
    {
        Cursor c(m_ctx,
                 QStringLiteral("SELECT F.MATRICULA, P.CODIGO, P.NOME FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = "
                                "F.CD_PROVENTO WHERE P.INF_TCM = 'S' AND P.ATIVO = 'N' AND F.ANO_REF = :ANO AND "
                                "F.MES_REF = :MES ORDER BY F.MATRICULA, F.CODIGO"),
                 {{QStringLiteral("ANO"), m_p.ano}, {QStringLiteral("MES"), m_p.mes}});
        while (c.next())
            inativos[c.s(QStringLiteral("MATRICULA"))]
                << QStringLiteral("    Erro: Item ") + c.s(QStringLiteral("CODIGO")) + QLatin1Char('-') + c.s(QStringLiteral("NOME"))
                       + QStringLiteral(" marcado como Inativo para o TCM e consta em folha");
    }

    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo AF"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de funcionarios: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    int atual = 0;
    // A unit is written only with a finding, the person's name looked up then.
    detail::NomesPessoas nomes(m_ctx);
    for (const QString& chave : matriculas) {
        const detail::PagamentoMes& pg = *mes.pagamento(chave);
        const QString matricula = pg.comBrancos.isEmpty() ? chave : pg.comBrancos;
        const bool semDadosTcm = !(mes.porMatricula.value(chave) & detail::DadosMes::kTemDadosTcm);
        const auto it = inativos.constFind(matricula);
        for (const auto& unidade : detail::unidadesAF(pg, escolhidos)) {
            if (semDadosTcm || it != inativos.cend()) {
                b.novaUnidade(cabecalhoVinculo(matricula, nomes.nome(db::Value(unidade.second))));
                if (semDadosTcm)
                    b.achado({QStringLiteral("    Erro: Funcionário não infomado no cadastro do TCM")}, kE, false, true);
                if (it != inativos.cend())
                    for (const QString& l : *it)
                        b.achado({l}, kE);
                b.fimUnidade();
            }
            progresso(nomeArquivo, ++atual, total);
        }
    }
    b.terminar();
    return critica || b.resultado();
}

} // namespace sim
