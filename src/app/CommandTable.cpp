#include "app/CommandTable.h"

#include "app/PermissionGate.h"

namespace app {

QString Command::chavePara(int indiceFormulario) const
{
    if (indiceFormulario >= 0 && indiceFormulario < chaves.size())
        return chaves.at(indiceFormulario);
    return chaves.isEmpty() ? QString() : chaves.constLast();
}

namespace {
namespace command_table_impl {

const QString kCad = QStringLiteral("&Cadastros");
const QString kMov = QStringLiteral("&Movimentação");
const QString kRel = QStringLiteral("&Relatórios");
const QString kUti = QStringLiteral("&Utilitários");
const QString kTcm = QStringLiteral("&TCM");
const QString kFolhaPag = QStringLiteral("Folha de Pa&gamento");
const QString kOutros = QStringLiteral("&Outros");
const QString kExp = QStringLiteral("E&xportação de Dados");
const QString kImp = QStringLiteral("&Importação de Dados");
const QString kPayrollCode = QStringLiteral("T236730");

// Builders for the three kinds of rows: read right on a code, the payroll-changing rights on
// the payroll code, and no right at all.
Command ler(QStringList caminho, QString codigo, QString formulario, QString chave = {})
{
    Command c;
    c.caminho = std::move(caminho);
    c.codigo = std::move(codigo);
    c.direitos = {kDireitoLer};
    c.formularios = {std::move(formulario)};
    if (!chave.isEmpty())
        c.chaves = {std::move(chave)};
    return c;
}

Command folha(QStringList caminho, QString formulario, QString chave = {})
{
    Command c = ler(std::move(caminho), kPayrollCode, std::move(formulario), std::move(chave));
    c.direitos = {kDireitoInserir, kDireitoEditar, kDireitoExcluir};
    return c;
}

Command livre(QStringList caminho, QString formulario, QString chave = {})
{
    Command c = ler(std::move(caminho), QString(), std::move(formulario), std::move(chave));
    c.direitos.clear();
    return c;
}

Command retornoCmd(Command c, const QString& retorno, const QString& legenda = {})
{
    c.retorno = retorno;
    if (!legenda.isEmpty()) {
        c.ajustes.insert(QStringLiteral("Label1"), legenda);
        c.ajustes.insert(QStringLiteral("ocultar"), QStringLiteral("Eeve,LEve"));
    }
    return c;
}

Command relfolhaCmd(Command c, const QString& v) { c.relfolha = v; return c; }
Command relatorioCmd(Command c, const QString& v) { c.relatorio = v; return c; }

Command rptSim(const QString& entrada, const QString& codigo, const QString& tipo, const QString& ocultar)
{
    Command c = ler({kRel, kOutros, QStringLiteral("SIM - TCM-CE"), entrada}, codigo, QStringLiteral("TRptSIM"),
                    QStringLiteral("FRMRPTSIM"));
    c.ajustes.insert(QStringLiteral("TipoRelatorio"), tipo);
    c.ajustes.insert(QStringLiteral("ocultar"), ocultar);
    return c;
}

std::vector<Command> montarTabela()
{
    std::vector<Command> t;
    auto add = [&t](Command c) { t.push_back(std::move(c)); };
    auto cad = [](const char* e) { return QStringList{kCad, QString::fromUtf8(e)}; };
    auto mov = [](const char* e) { return QStringList{kMov, QString::fromUtf8(e)}; };
    auto rfun = [](std::initializer_list<const char*> e) {
        QStringList p{kRel, QStringLiteral("&Funcionários")};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };
    auto rfol = [](std::initializer_list<const char*> e) {
        QStringList p{kRel, kFolhaPag};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };
    auto rout = [](std::initializer_list<const char*> e) {
        QStringList p{kRel, kOutros};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };
    auto exp = [](std::initializer_list<const char*> e) {
        QStringList p{kUti, kExp};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };
    auto imp = [](std::initializer_list<const char*> e) {
        QStringList p{kUti, kImp};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };
    auto uti = [](std::initializer_list<const char*> e) {
        QStringList p{kUti};
        for (const char* s : e) p << QString::fromUtf8(s);
        return p;
    };

    // ---- Cadastros
    add(ler(cad("Unidades &Gestoras"), "T2369022", "TfrmUnidadeGestora", "FRMUNIDADEGESTORA"));
    add(ler(cad("&Órgãos"), "T2367601", "TfOrgao", "FOrgao"));
    add(ler(cad("&Unidades Orçamentárias"), "T2368401", "TFrmUnidOrc"));
    add(ler(cad("Fontes de &Recursos"), "T2367201", "TfFonte", "FFonte"));
    {
        Command c = ler(cad("Se&tores"), "T2367101", "TFrmSetores", "FSetor");
        c.formularios << QStringLiteral("TfSetor");
        c.chaves = {QStringLiteral("FSetor"), QStringLiteral("FSetor")};
        c.variante = Variante::CadastroNovo;
        add(c);
    }
    add(ler(cad("Dist&ritos"), "T2368301", "TFDistrito", "FDistrito"));
    {
        Command c = ler(cad("&Lotações"), "T2367001", "TfrmLotacoes");
        c.formularios << QStringLiteral("TfLotacao");
        c.chaves = {QString(), QStringLiteral("FLotacao")};
        c.variante = Variante::CadastroNovo;
        add(c);
    }
    add(ler(cad("&Departamentos"), "T2367701", "TfDepartamento", "FDepartamento"));
    add(ler(cad("Carreiras"), "T2369002", "TFrmCarreira", "FRMCARREIRA"));
    add(ler(cad("&Cargos"), "T2367501", "TfCargos", "FCargos"));
    add(ler(cad("Classes"), "T2369021", "TFrmClasses"));
    add(ler(cad("Níveis Salariais"), "T2368701", "TFrmNiveisSalariais", "FRMNIVSAL"));
    add(ler(cad("&Vínculos"), "T2368601", "TFrmVinculos"));
    add(ler(cad("&Salários Mínimos"), "T2367901", "TfSalario", "FSalario"));
    add(ler(cad("&Eventos"), "K0694390", "TfProventos", "FProventos"));
    add(ler(cad("Fér&ias"), "T2368801", "TFrmFerias"));
    add(ler(cad("A&fastamentos"), "T2368901", "TFrmAfast"));
    add(livre(cad("Tipos de Afastamento"), "TFrmTipoAfast"));
    add(ler(cad("Sindicatos"), "T2369004", "TFrmSind", "FRMSIND"));
    add(ler(cad("Cursos"), "T2369005", "TFrmCurso", "FRMCURSO"));
    add(ler(cad("Especialização"), "T2369006", "TFrmEspecializacao", "FRMESPECIALIZACAO"));
    add(ler(cad("Cadastro Tempo Serviços"), "L0871426", "TfrmCadastroTempoServicos", "FRMTEMPOSERVICO"));
    add(livre(cad("Nível Funcional"), "TFrmNivelFuncional"));
    add(livre(cad("Feriados"), "TFrmFeriados"));
    {
        Command c = ler(cad("&Funcionários"), "P7820030", "TFrmFuncionarios");
        c.formularios << QStringLiteral("TfFunciona");
        c.chaves = {QString(), QStringLiteral("Ffunciona")};
        c.variante = Variante::CadastroNovo;
        c.limpaNomeformAntes = true;
        add(c);
    }

    // ---- Movimentação
    {
        Command c = ler(mov("&Folha de Pagamento"), kPayrollCode, "TFrmCompetencia", "COMPETENCIA");
        add(c);
    }
    add(folha(mov("Manu&tenção da Folha"), "TFrmFiltroMovFolha", "FILTROMOVFOLHA"));
    add(folha(mov("&Movimentação de Funcionários"), "TFrmFiltroMovFunc", "FILTROMOVFUNC"));
    add(folha(mov("Reajuste salarial"), "TFrmReajuste", "FRMREAJUSTE"));
    add(folha(mov("Rescisão de Contrato"), "TFrmRescisao"));
    add(folha(mov("Recálculo"), "TFrmRecalculo", "FRMRECALCULO"));
    add(ler(mov("Fechamento de Folha"), "T2369014", "TFrmFechamentoFolha"));
    {
        Command c = ler(mov("Abertura de Folha"), "T2369015", "TFrmFechamentoFolha");
        c.ajustes.insert(QStringLiteral("Caption"), QStringLiteral("Abertura de folha"));
        c.ajustes.insert(QStringLiteral("Modo"), QStringLiteral("ABERTURA"));
        add(c);
    }
    {
        Command c = folha(mov("Calcular diferenças de eventos"), "TFrmFiltroCalcDifSalario");
        c.direitos << kDireitoLer;
        add(c);
    }
    add(ler(mov("Empréstimos ao servidor"), "T2369018", "TFrmEmprestimo"));
    add(ler(mov("Autônomos"), "T2369019", "TFrmAutonomosNovo"));
    add(ler(mov("Diárias"), "T2369020", "TfrmDiarias"));
    add(folha(mov("Desligamento Coletivo"), "TfrmDesligamento", "DESLIGCOLETIVO"));
    add(livre(mov("&Recadastramento de Salário Família"), "TFrmRecadastramentoSalarioFamilia"));

    // ---- Relatórios / Funcionários
    add(relatorioCmd(ler(rfun({"&Analítico"}), "R000001S", "TFrmFiltroRptFuncAnalitico"), "ANALITICO"));
    add(relatorioCmd(ler(rfun({"&Sintético"}), "R000002S", "TFrmFiltroRptFuncSint"), "SINTETICO"));
    add(relatorioCmd(ler(rfun({"Fic&ha Funcional"}), "R000003S", "TFrmFiltroRptFichaFuncional"), "FICHA"));
    add(relatorioCmd(ler(rfun({"Fi&cha de Frequência", "Modelo 1"}), "R000004S", "TFrmFiltroRptFrequencia"),
                     "FREQUENCIA"));
    add(relatorioCmd(ler(rfun({"Fi&cha de Frequência", "Modelo 2"}), "R000005S", "TFrmFiltroRptFichaFrequencia2"),
                     "FREQUENCIA"));
    add(livre(rfun({"Fi&cha de Frequência", "Modelo 3"}), "TFrmFiltroRptFichaFrequenciaMod3"));
    add(relatorioCmd(ler(rfun({"&Ficha Financeira"}), "R000006S", "TFrmFiltroRptFichaFinanceira"), "FICHAFIN"));
    add(ler(rfun({"Personalizado"}), "R000007S", "TFrmFiltroRelFuncPer", "FRMFILTRORPTPERFUNC"));
    add(relatorioCmd(ler(rfun({"Certidão de Tempo de Serviço"}), "R000008S", "TFrmFiltroRptTemposServico"),
                     "TEMPOSERV"));
    add(ler(rfun({"Boletim de Frequência"}), "R000009S", "TFrmFiltroRptBoletimFrequencia1", "BOLETIMFREQ"));
    add(ler(rfun({"Requerimento de Férias"}), "R000010S", "TFrmFiltroRptReqFerias", "REQFERIASWORD"));
    add(ler(rfun({"Movimentações de funcionários"}), "R000011S", "TFrmFiltroRptMovFunc"));
    add(ler(rfun({"Grade de Comissionados"}), "R000012S", "TFrmFiltroRptGradeComissionadosAnalitico"));
    add(ler(rfun({"Múltiplos vínculos"}), "R000013S", "TFrmFiltroRptMultiplosVinculos"));
    add(ler(rfun({"Termo de Responsabilidade de Salário Família"}), "R000014S", "TFrmFiltroRptTermoSF"));
    add(ler(rfun({"Prévia Gastos Férias"}), "R000040S", "TFrmFiltroPrevisaoGastosFerias"));
    add(ler(rfun({"Pre&visão de Férias"}), "R000051S", "TFrmFiltroRptPrevFerias", "FILTRORPTFERIAS"));
    add(livre(rfun({"Aviso de Férias"}), "TFrmFiltroRptAvisoFerias"));
    add(livre(rfun({"Ocorrências"}), "TFrmFiltroRptOcorrencias"));

    // ---- Relatórios / Eventos and Folha de Pagamento
    add(ler({kRel, QStringLiteral("Eventos"), QStringLiteral("Personalizado")}, "R000016S", "TFrmFiltroRptEvePer",
            "FRMFILTRORPTEVEPER"));
    add(relfolhaCmd(ler(rfol({"Por &Lotação"}), "R000017S", "TFrmFiltroRptFolhaLotacao"), "FOLHA_LOTACAO"));
    add(ler(rfol({"Por Setor"}), "R000018S", "TFrmFiltroRptFolhaSetor"));
    add(ler(rfol({"Com Agrupamento Flexível"}), "R000019S", "TFrmFiltroRptFolhaOrgaoSetorLotacao"));
    add(ler(rfol({"Por &Evento"}), "R000020S", "TFrmFiltroRptEventos"));
    add(relfolhaCmd(ler(rfol({"&GPS - Guia da Previdência Social"}), "R000021S", "TFrmFiltroRptGPSFolha"), "GPS"));
    add(ler(rfol({"GPM - Guia da Previdência Municipal"}), "R000022S", "TFrmFiltroRptGPMFolha"));
    add(ler(rfol({"&Pagamento em Banco"}), "R000023S", "TFrmFiltroRptPagamento1", "PAGAMENTOBANCO"));
    add(ler(rfol({"Fun&cionários/Salários"}), "R000024S", "TFrmFiltroRptSalFunc"));
    add(ler(rfol({"Contrac&heques", "Por &Folha"}), "R000025S", "TFrmFiltroRptContraCheque"));
    add(relfolhaCmd(ler(rfol({"Contrac&heques", "Por &Funcionário"}), "R000026S", "TFrmFiltroContrachequeFunc"),
                    "CONTRA_CHEQUE_FUNC"));
    add(relfolhaCmd(ler(rfol({"&Resumos", "&Analítico"}), "K396400Q", "TfrmFiltroRptResGeral"), "RESFOLHA"));
    add(ler(rfol({"&Resumos", "Anual"}), "R000032S", "TFrmFiltroRptResAnual"));
    add(ler(rfol({"&Resumos", "Resumo &Sintético"}), "R000033S", "TFrmFiltroRptResSintetico"));
    add(relfolhaCmd(ler(rfol({"Funcionários c/ Salários Líquidos Negativos"}), "R000034S",
                        "TFrmFiltroRptFuncNegativos"),
                    "INCONSISTENCIA"));
    add(ler(rfol({"Inconsistências"}), "R000035S", "TFrmFiltroRptInconsistencias"));
    add(ler(rfol({"Gráficos"}), "R000036S", "TFrmFiltroRptGraficos"));
    add(ler(rfol({"Comparativo de folha"}), "R000038S", "TFrmFiltroRptComparativoFolha"));
    add(ler(rfol({"Margem consignável"}), "R000039S", "TFrmFIltroRptMargemConsig"));
    add(livre(rfol({"Diárias"}), "TFrmFiltroRptDiarias2"));
    add(livre(rfol({"Demonstrativos N14, N15 e N25"}), "TFrmFiltroRptDemonstrativo14"));
    add(livre(rfol({"Recolhimento das Contribuições Previdenciárias"}), "TFrmFiltroRptRecolhimentoContribPrev"));
    add(livre(rfol({"Relação de Contribuição ao IPM"}), "TFrmFiltroRptContribIPM"));

    // ---- Relatórios / Outros
    add(rptSim(QStringLiteral("Inconsistências"), QStringLiteral("R000043S"), QStringLiteral("CRITICA"),
               QStringLiteral("CBBTIPO,GroupBox1")));
    add(rptSim(QStringLiteral("Liquidações p/UO (Detalhado)"), QStringLiteral("R000044S"),
               QStringLiteral("LIQ_UO_DET"), QStringLiteral("CBCrit,CBAvisar,CBBTIPO,GroupBox1")));
    add(rptSim(QStringLiteral("Liquidações p/ setor (Detalhado)"), QStringLiteral("R000045S"),
               QStringLiteral("LIQ_SET_DET"), QStringLiteral("CBBTIPO,GroupBox1")));
    add(rptSim(QStringLiteral("Liquidações p/ setor (Resumido)"), QStringLiteral("R000046S"),
               QStringLiteral("LIQ_SET_SIMP"), QStringLiteral("CBBTIPO,GroupBox1")));
    add(rptSim(QStringLiteral("Liquidações p/Lotação (Detalhado)"), QStringLiteral("R000047S"),
               QStringLiteral("LIQ_LOT_DET"), QStringLiteral("CBBTIPO,GroupBox1")));
    add(rptSim(QStringLiteral("Liquidações p/Fonte (Detalhado)"), QStringLiteral("R000048S"),
               QStringLiteral("LIQ_FONT_DET"), QStringLiteral("CBBTIPO,GroupBox1")));
    add(relatorioCmd(ler(rout({"Recibo de Férias"}), "R000049S", "TFrmFiltroRptReciboFerias"), "R"));
    add(ler(rout({"&Afastamentos"}), "R000050S", "TFrmFiltroRptAfastamentos", "FILTRORPTAFAST"));
    add(ler(rout({"&Listagens"}), "R000052S", "TFrmFiltroRptListagens"));
    add(ler(rout({"&Dependentes"}), "R000053S", "TFrmFiltroRptDependentes1", "RPTDEPENDENTES"));
    add(ler(rout({"Comparativo de Eventos"}), "R000054S", "TFrmFiltroRptCompativoEve1", "FILTRORPTEVECOMPARA"));
    add(ler(rout({"Malas Diretas do Word", "Contratos"}), "R000055S", "TFrmFiltroRptContratoWord", "CONTRATOWORD"));
    add(ler(rout({"Malas Diretas do Word", "Recibo de Pensão Alimentícia"}), "R000056S", "TfrmFiltroRptReciboPensao",
            "FRMRECIBOPENSAO"));
    add(ler(rout({"Malas Diretas do Word", "&Diárias"}), "R000057S", "TFrmFiltroRptDiarias", "frmDiariasword"));
    add(ler(rout({"Comprovante de Rendimentos"}), "R000058S", "TFrmFiltroRptComprovRend", "FRMFILTROCOMPREND"));
    add(ler(rout({"Folha Analítica em Excel"}), "R000059S", "TFrmFiltroRptPlanExcel"));
    add(ler(rout({"Empréstimos ao Servidor"}), "R000060S", "TFrmFiltroRptEmprestimos"));
    add(ler(rout({"Folha Simplificada em Txt"}), "R000061S", "TFrmFiltroFolhaTXT"));
    {
        // The e-Contas form as a critique-only screen: it checks the registers and generates nothing.
        Command c = ler(rout({"E-Contas", "Inconsistências"}), "H856948D", "TFRMGERARSIMPARA");
        c.ajustes.insert(QStringLiteral("so_relatorio"), QStringLiteral("S"));
        add(c);
    }
    add(ler(rout({"E-Contas", "Críticas"}), "R000071S", "TFrmFiltroCriticasEContas", "FILTRORPTCRITICASECONTAS"));
    {
        // Appropriations are written by the closing: reading them asks its reading right.
        Command c = ler(rout({"Apropriações por Funcionário"}), "R000042S", "TFrmFiltroApropriacoesFunc");
        c.ocultoNoInicio = true;
        add(c);
    }
    add(ler(rout({"Darf"}), "R000063S", "TFrmFiltroRptDarf"));
    add(ler(rout({"Demonstrativos", "Número 10"}), "R000064S", "TFrmFiltroRptDemonstrativoN10"));
    add(ler(rout({"Demonstrativos", "Número 11"}), "R000065S", "TFrmFiltroRptDemonstrativoN11"));
    add(ler(rout({"Demonstrativos", "Número 12"}), "R000066S", "TFrmFiltroRptDemonstrativoN12"));
    add(ler(rout({"Demonstrativos", "Admissões das Contratações de Servidores"}), "R000070S",
            "TFrmFiltroRptDemonstrativoAdmissContra", "FRMFILTRORPTDEMONSTRATIVOADMISSCONTRA"));
    {
        Command c = ler(rout({"Produtividade"}), "R000067S", "TFrmRptFiltroProdutividade");
        c.dispensaPerfilAdmin = true;
        add(c);
    }
    add(ler(rout({"Tabelas de Referência"}), "R000068S", "TFrmFiltroRptTabelasImposto",
            "FRMFILTRORPTTABELASIMPOSTOS"));
    add(livre(rout({"Ofício de contratações temporárias"}), "TFrmFiltroRptOficioTemporarios"));
    add(livre(rout({"Contribuições Previdenciárias"}), "TfrmfiltroRptContribuicaoPrevidenciaria"));
    add(livre(rout({"Autônomos"}), "TFrmFiltroRptAutonomos"));

    // ---- Utilitários
    add(ler(uti({"&Entidade", "&Informações da Entidade"}), "T2368001", "TFEntidade", "FEntidade"));
    add(ler(uti({"&Entidade", "&Contas bancárias da Entidade"}), "T2369008", "TFrmContasEntidade", "CONTAS"));
    add(ler(uti({"&Tabelas", "INSS-&Desconto Previdenciário"}), "T2369009", "TFormDescPrev", "DESCPREV"));
    add(ler(uti({"&Tabelas", "INSS-&Salário Família"}), "T2369010", "TFormSalFam", "SALFAM"));
    add(ler(uti({"&Tabelas", "&Receita Federal - IRRF"}), "T2369011", "TFrmIRRF", "IRRF"));
    add(ler(uti({"&Tabelas", "Alíquotas &Patronais (FAP)"}), "T2369023", "TFrmAliquotasPatronais", "FAPCOMPETENCIA"));

    add(ler(exp({"&Banco do Brasil S.A.", "&Pagamento", "&Remessa"}), "U000007S", "TFrmFiltroPagamentoBB", "PAGBB"));
    add(retornoCmd(ler(exp({"&Banco do Brasil S.A.", "&Pagamento", "Re&torno"}), "U000008S", "TFrmRetorno", "RETORNO"),
                   QStringLiteral("PAGAMENTOBB"), QStringLiteral("Selecione o Arquivo de Retorno do Pagamento BB")));
    add(ler(exp({"&Banco do Brasil S.A.", "&Abertura de Contas", "&Remessa"}), "U000009S", "TFrmAberturaBB",
            "ABERTURABB"));
    add(retornoCmd(ler(exp({"&Banco do Brasil S.A.", "&Abertura de Contas", "Re&torno"}), "U000010S", "TFrmRetorno",
                       "RETORNO"),
                   QStringLiteral("ABERTURA"), QStringLiteral("Selecione o Arquivo de Retorno da Abertura de Contas")));
    add(ler(exp({"&Banco do Brasil S.A.", "Inscrições Pasep", "&Remessa"}), "U0000011", "TFrmInscPasep", "INSCPASEP"));
    add(retornoCmd(ler(exp({"&Banco do Brasil S.A.", "Inscrições Pasep", "R&etorno"}), "U0000012", "TFrmRetorno",
                       "RETORNO"),
                   QStringLiteral("PASEP"),
                   QStringLiteral(" Selecione o Arquivo de Retorno das Inscrições de PASEP ")));
    add(ler(exp({"&Banco do Brasil S.A.", "Consignações", "Margens de consignação"}), "U000013S",
            "TFrmFiltroConsigBBMargens"));
    {
        // Its menu item is never shown: reached by name only.
        Command c = ler(exp({"&Banco do Brasil S.A.", "Consignações", "Efetivação da consignação"}), "U000014S",
                        "TFrmFiltroEfetivConsig");
        c.ocultoNoInicio = true;
        add(c);
    }
    add(ler(exp({"&Banco do Brasil S.A.", "Consignações", "Retorno"}), "U000066S",
            "TfrmRetornoConsignacaoBancoBrasil"));
    add(ler(exp({"&Banco do Brasil S.A.", "Pasep Fopag"}), "U000015S", "TFrmFiltroPasepFopag"));
    add(ler(exp({"&Banco do Brasil S.A.", "&Contracheque"}), "U000016S", "TFrmFiltroContraChequeBB", "CCBB"));
    {
        Command c = ler(exp({"Caixa Econômica Federal", "Pagamento Cai&xa"}), "T2369016", "TFrmPagCaixaCNAB150");
        c.formularios << QStringLiteral("TFrmFiltroPagamentoCaixa");
        c.variante = Variante::PagamentoCaixa;
        add(c);
    }
    add(retornoCmd(ler(exp({"Caixa Econômica Federal", "Retorno Caixa"}), "U000008S", "TFrmRetorno", "RETORNO"),
                   QStringLiteral("PAGAMENTOCX"), QStringLiteral("Selecione o Arquivo de Retorno do Pagamento CAIXA")));
    add(ler(exp({"Banco Bradesco S.A.", "Pagamento"}), "U000018S", "TFrmFiltroPagamentoBradesco"));
    add(ler(exp({"Banco Bradesco S.A.", "Fidelize"}), "U000019S", "TFrmFiltroBradescoFidelize"));
    add(ler(exp({"Banco do Estado do Pará S.A.", "Pagamento"}), "U000020S", "TFrmFiltroBanPara"));
    add(ler(exp({"HSBC Bank Brasil S.A.", "Pagamento HS&BC"}), "U000021S", "TFrmFiltroPagamentoHsbc"));
    // It writes the payment of every bond: the read right on its own code, as the other remittances ask.
    add(ler(exp({"Pagamento Amazônia"}), "U000071S", "TFrmFiltroPagamentoAmazonia"));
    add(ler(exp({"&SEFIP"}), "U000022S", "TFrmGeradorSefip", "SEFIP"));
    add(ler(exp({"Caged"}), "U000023S", "TFrmFiltroCaged"));
    add(ler(exp({"Manad"}), "U000024S", "TFrmGerManad"));
    add(ler(exp({"Rais"}), "U000025S", "TFrmRais", "FRMRAIS"));
    add(ler(exp({"Dirf"}), "U000026S", "TFrmDirf", "FRMDIRF"));
    add(ler(exp({"Cálculo Atuarial"}), "U000027S", "TFrmFiltroCalculaAtuarial", "FRMCALCATUARIAL"));
    add(ler(exp({"Sistema de Ponto"}), "U000028S", "TFrmFiltroFuncPonto", "FILTROPONTO"));
    add(ler(exp({"Contracheques"}), "U000029S", "TFrmFiltroContraChequeExporta"));
    add(ler(exp({"Portal do Servidor / Transparência"}), "U000030S", "TFrmFiltroExportarPortal"));
    add(ler(exp({"Exportar Funcionários"}), "U000031S", "TFrmExportaFuncionarios", "FRMEXPORTAFUNC"));
    add(ler(exp({"Comprovante de Rendimentos"}), "U000033S", "TFrmExportaComprovanteIR"));
    add(ler(exp({"Informações para previdência municipal"}), "U000034S", "TFrmFiltroExportaDadosPM"));
    add(ler(exp({"Gerar SIM"}), "U000035S", "TFrmSIM"));
    add(ler(exp({"Sagres-PI/PE"}), "U000037S", "TfrmGeraSimPi"));
    add(ler(exp({"Sagres-PB"}), "U000038S", "TfrmGerarParaiba"));
    add(ler(exp({"EContas"}), "U000039S", "TFRMGERARSIMPARA"));
    add(ler(exp({"SIAI RN"}), "U000040S", "TfrmGerarSIAIRN"));
    add(livre(exp({"Gerar Anexo 27"}), "TfrmGerarAnexo27"));
    add(livre(exp({"Relatório Financeiro do TCU"}), "TFrmFiltroRptFinanceiro"));
    add(livre(exp({"Siope"}), "TfrmSiope"));
    add(livre(exp({"CESMA"}), "TFrmFiltroIN51"));

    add(retornoCmd(folha(imp({"&ABC Cartão com Você"}), "TFrmRetorno", "RETORNO"), QStringLiteral("COMVOCE")));
    add(retornoCmd(folha(imp({"&Consignações", "Banco do Brasil"}), "TFrmRetorno", "RETORNO"),
                   QStringLiteral("CONSIGBB")));
    add(retornoCmd(folha(imp({"&Consignações", "Caixa Econômica Federal"}), "TFrmRetorno", "RETORNO"),
                   QStringLiteral("CONSIGCEF")));
    add(retornoCmd(folha(imp({"&Pasep Fopag"}), "TFrmRetorno", "RETORNO"), QStringLiteral("PASEPFOPAG")));
    add(retornoCmd(folha(imp({"ABS - Plano Odontológico"}), "TFrmRetorno", "RETORNO"), QStringLiteral("DESCABS")));
    add(ler(imp({"Importação dos Dados do Ponto"}), "U000045S", "TFrmImportaPonto"));
    add(folha(imp({"Importar Funcionários"}), "TFrmImportaFuncionarios", "FRMIMPORTARFUNC"));
    add(retornoCmd(folha(imp({"Consignações Cruzeiro do Sul"}), "TFrmRetorno", "RETORNO"),
                   QStringLiteral("CONSIGCRUZSUL")));
    add(retornoCmd(folha(imp({"Importar evento de Arquivo CSV"}), "TFrmRetorno", "RETORNO"),
                   QStringLiteral("IMPORTAEVECSV")));
    add(folha(imp({"Consignações do Server Consignado"}), "TFrmImportaConsignados", "FRMIMPORTACONSIG"));
    add(ler(imp({"PrevDent"}), "U000050S", "TfrmImportaPrevDent"));
    add(ler(imp({"Importar Eventos"}), "U000052S", "TFrmImportaeventosLayout"));
    add(livre(imp({"Importar fotos do Recadastramento"}), "TFrmImportaFotoRecadastramento"));
    add(livre(imp({"Importar Lotações - SIOPE"}), "TFrmImportaLotacoesINEP"));
    add(ler(imp({"Importar Autônomos"}), "U000067S", "TfrmImportaAutonomos"));

    add(ler(uti({"&Configurações"}), "T2369012", "TFrmCONFIG", "CONFIG"));
    add(ler(uti({"Auditoria", "Folha de Pagamento"}), "U000054S", "TFrmfiltroRptAuditoria"));
    add(ler(uti({"Mensagens de Contracheque"}), "U000056S", "TfrmMensagensCC"));
    add(ler(uti({"Integração", "Importar/Exportar Informações"}), "U000057S", "TFrmIntegracao"));
    add(ler(uti({"Integração", "Relatórios", "Resumos"}), "U000058S", "TFrmResumoIntegracao"));
    add(ler(uti({"Cópia de segurança", "Criar/Restaurar Backup"}), "U000060S", "TFrmBackup"));
    add(ler(uti({"Anexar Base"}), "U000061S", "TFrmAnexarBaseDados"));
    add(ler(uti({"Totalizadores"}), "U000062S", "TfrmTotalizadores"));
    add(ler(uti({"Layouts de Importação de Eventos"}), "U000063S", "TFrmLayoutsEventos"));
    {
        Command c = livre(uti({"Inserir Foto/Digital nos Funcionários"}), "DigitalFoto");
        c.acao = Acao::FotoDigital;
        add(c);
    }
    // It writes the CPF, NIS, name and birth date of every paid person: the employee register's read right.
    add(ler(uti({"e&Social", "&Qualificação cadastral"}), "P7820030", "TFrmQualificacaoCadastral"));

    // ---- TCM (kept in the menu, never shown)
    add(ler({kTcm, QStringLiteral("TCM-C&E"), QStringLiteral("&Itens Remuneratórios")}, "T2369007", "TFrmIR_TCM_CE"));

    // ---- Other top-level entries
    add(ler({QStringLiteral("Usu&ário")}, "T2368101", "TFormUsuario", "FormUsuario"));
    add(livre({QStringLiteral("Sobre")}, "TFrmSobre"));
    {
        Command c = livre({QStringLiteral("&Sair")}, QString());
        c.formularios.clear();
        c.acao = Acao::Sair;
        add(c);
    }
    return t;
}

} // namespace command_table_impl
} // namespace

const std::vector<Command>& tabelaComandos()
{
    static const std::vector<Command> tabela = command_table_impl::montarTabela();
    return tabela;
}

const Command* comandoEm(const QStringList& caminho)
{
    for (const Command& c : tabelaComandos())
        if (c.caminho == caminho)
            return &c;
    return nullptr;
}

const std::vector<Botao>& botoesPrincipais()
{
    static const std::vector<Botao> botoes = {
        {QStringLiteral("Funcionários"), {command_table_impl::kCad, QStringLiteral("&Funcionários")}},
        {QStringLiteral("Folha de Pagamento"), {command_table_impl::kMov, QStringLiteral("&Folha de Pagamento")}},
        {QStringLiteral("Configurações"), {command_table_impl::kUti, QStringLiteral("&Configurações")}},
        {QStringLiteral("Operadores"), {QStringLiteral("Usu&ário")}},
        {QStringLiteral("Logoff"), {}},
    };
    return botoes;
}

} // namespace app
