/* Rows every new database holds. */

/* The configuration row. Columns with a default take it; the other required
   columns start with the first choice of their formula list ('01') or empty
   (state, municipality codes and SIM folder: chosen in the configuration form). */
INSERT INTO PARAMS_SYSTEM (CODIGO, UF, HORA_EXTRA, ANUENIO, TERCOFERIAS, D13_SALARIO, LICENSA_MATERNIDADE,
    SALARIO_FAMILIA, FERIASCHAR, FALTA, CONTRIBUICAO_SINDICAL, CONTRIBUICAO_ASSOCIATIVA, INSS, IMPOSTO_DE_RENDA,
    CONTRIBUICAO_CONFEDERATIVA, CONTRIBUICAO_ASSISTENCIAL, LAST_COMPMES, LAST_COMPANO, F_COMPLEMENTAR, COD_MUN,
    CAMINHO_SIM, COD_MUN_TCMPA, ADCIONAL_NOTURNO)
VALUES (1, '', '01', '01', '01', '01', '01',
    '01', '01', '01', '01', '01', '01', '01',
    '01', '01', '', '', 'N', '',
    '', '', '01');

/* The single row of the column-probe table. */
INSERT INTO IT_ALTERA (COD_ALTERA, SQL_ALTERA) VALUES ('0001', NULL);

/* Payroll types: codes, court codes, thirteenth kind and accounting codes. */
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (1, 'N', 'Folha Normal', 'N', 'N', 'NO');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (2, 'C', 'Folha Complementar', 'C', 'N', 'C1');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (3, 'D', 'Adiantamento de Décimo Terceiro', 'D', 'A', 'DA');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (4, 'D', 'Décimo Terceiro', 'D', 'F', 'DF');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (5, 'P', 'Pagamento Pasep', NULL, 'N', 'XX');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (6, 'A', 'Adiantamento de Salário', NULL, 'N', 'XX');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (7, 'F', 'Adiantamento de Férias', NULL, 'N', 'XX');
INSERT INTO TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO, ZAD_OVOV_UVUDU)
    VALUES (8, 'O', 'Folha Complementar 2', 'O', 'N', 'C2');
ALTER SEQUENCE GEN_TIPOS_FOLHA_ID RESTART WITH 8;

/* Provision types handled by the appropriation of provisions. */
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (1, '13SA', '13º Salário');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (2, '13PP', 'INSS Patronal sobre 13º Salário');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (3, '13PR', 'Previdência Própria sobre 13º Salário');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (4, 'FERI', 'Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (5, 'TRFE', '1/3 de Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (6, 'FEPR', 'Previdência Própria sobre Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (7, 'TRPR', 'Previdência Própria sobre 1/3 de Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (8, 'FEPT', 'INSS Patronal sobre Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (9, 'TRPT', 'INSS Patronal sobre 1/3 de Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (10, 'FEIR', 'Baixa de Férias');
INSERT INTO TP_APR (CODIGO, TIPO, DESCRICAO) VALUES (11, 'TRIR', 'Baixa de 1/3 de Férias');

/* Code 0 means "none" for sources, districts, departments and postings. */
INSERT INTO FONTE (CODIGO, NOME) VALUES (0, ' ');
INSERT INTO DISTRITO (CODIGO, NOME) VALUES (0, ' ');
INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (0, ' ');
INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (0, ' ', 0);

/* Labels of columns and tables: the pay-row columns the audit report names, and
   both sides of every foreign key, for the messages of a refused change. */
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_ORGAO', 'Órgão', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_UNID_ORC', 'Unidade Orçamentária', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_SETOR', 'Setor', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_LOTA', 'Lotação', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_LOTA2', 'Segunda Lotação', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_DEPTO', 'Departamento', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_FONTE', 'Fonte', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CD_CARGO', 'Cargo', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CODIGO_MOD_SIOPE', 'Modalidade Siope', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'CPROV', 'Categoria do evento', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'VL_TOTAL_PRO', 'Total do provento', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'VL_TOTAL_DSP', 'Total do desconto', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'QUANTIDADE', 'Quantidade', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'OPERACAO', 'Operação', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'BASE_CALCULO', 'Base de Cálculo', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'FIXO', 'Fixo', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'ACAO', 'Digitado', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FOLHA', 'VINCULO', 'Vínculo', 'Folha de Pagamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CARGOS', 'CBOBRADESCO', 'CBO Bradesco', 'Cargo');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CARGOS', 'CD_CARREIRA', 'Carreira', 'Cargo');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('DEPENDENTES', 'CD_DESCONTO', 'Evento de Desconto', 'Dependente');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('DEPENDENTES', 'CD_PROVENTO', 'Evento de Provento', 'Dependente');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('DEPENDENTES', 'MATRICULA_PENSIONISTA', 'Matrícula do Pensionista', 'Dependente');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('EVENTOS_SIAI_RN', 'CD_PROVENTOS', 'Evento', 'Evento SIAI');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('EVENTOS_SIAI_RN', 'CD_TP_EVE_SIAI', 'Tipo de Evento SIAI', 'Evento SIAI');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('LOTACAO', 'CD_FONTE', 'Fonte', 'Lotação');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('LOTACAO', 'CD_ORGAO', 'Órgão', 'Lotação');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('LOTACAO', 'CD_SETOR', 'Setor', 'Lotação');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('NIVEL_SALARIO', 'CD_CARGO', 'Cargo', 'Nível Salarial');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('NIVEL_SALARIO', 'CD_CLASSE', 'Classe', 'Nível Salarial');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('ORGAO', 'CD_UG', 'Unidade Gestora', 'Órgão');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('ORGAO_COMISSIONADOS', 'CD_CARGO', 'Cargo', 'Cargos Comissionados');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('ORGAO_COMISSIONADOS', 'CD_ORGAO', 'Órgão', 'Cargos Comissionados');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('SETOR', 'CD_DEPTO', 'Departamento', 'Setor');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('SETOR', 'CD_FONTE', 'Fonte', 'Setor');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('SETOR', 'CD_UNID_ORC', 'Unidade Orçamentária', 'Setor');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('UNID_ORC', 'CD_ORGAO', 'Órgão', 'Unidade Orçamentária');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS', 'CD_REGIME_SAGRES_PI', 'Regime de Trabalho', 'Vínculo');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS', 'CD_VINCULO_SAGRES_PI', 'Vínculo de Trabalho', 'Vínculo');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'MATRICULA', 'Matrícula', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'CD_CATEGORIATRAB', 'Categoria do Trabalhador', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'CD_ORGAO_CONCURSO', 'Órgão do Concurso', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'CD_UNID_ORC', 'Unidade Orçamentária', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'INSTITUIDOR_PENSAO_SIAI', 'Instituidor da Pensão', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'LOTACAO2', 'Segunda Lotação', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'MATRICULA_PESIONISTASAGRES', 'Matrícula do Pensionista', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'TP_ATOPESSOALPI', 'Ato de Pessoal', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('VINCULOS_FUNCIONARIO', 'TP_INATIVACAO', 'Motivo da Inativação', 'Vínculo do Funcionário');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CBO_BRADESCO', 'NUMERO', 'Número', 'CBO Bradesco');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('ORGAO', 'CODIGO', 'Código', 'Órgão');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('UNID_ORC', 'CODIGO', 'Código', 'Unidade Orçamentária');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('SETOR', 'CODIGO', 'Código', 'Setor');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('LOTACAO', 'CODIGO', 'Código', 'Lotação');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('DEPARTAMENTO', 'CODIGO', 'Código', 'Departamento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('FONTE', 'CODIGO', 'Código', 'Fonte');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CARGOS', 'CODIGO', 'Código', 'Cargo');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CARREIRA', 'CODIGO', 'Código', 'Carreira');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CLASSES', 'CODIGO', 'Código', 'Classe');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('UNIDADES_GESTORAS', 'CODIGO', 'Código', 'Unidade Gestora');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('PROVENTOS', 'CODIGO', 'Código', 'Evento');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('CATEGORIA_TRABALHADOR', 'CODIGO', 'Código', 'Categoria do Trabalhador');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('MODALIDADE_SIOPE', 'CODIGO', 'Código', 'Modalidade Siope');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('TIPO_EVENTO_SIAI_RN', 'CODIGO', 'Código', 'Tipo de Evento SIAI');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('TP_ATOPESSOAL', 'CODIGO', 'Código', 'Ato de Pessoal');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('TP_MOTIVOINATIVACAO', 'CODIGO', 'Código', 'Motivo de Inativação');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('TP_REGIMETRABALHO', 'CODIGO', 'Código', 'Regime de Trabalho');
INSERT INTO TABLES_FIELDS_DISPLAY VALUES ('TP_VINCULOSSAGRES', 'CODIGO', 'Código', 'Vínculo Sagres');

/* The descriptions of the SIM file integrity test's findings, one per file type and code. */
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0001', 'AP', 'Campo TP_DOC: deve conter "951"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0002', 'AP', 'Campo CD_MUN: deve ser um texto entre aspas de 3 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0003', 'AP', 'Campo EX_ORC: deve conter "200700"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0004', 'AP', 'Campo CD_ORG: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0005', 'AP', 'Campo CD_UNI: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0006', 'AP', 'Campo NR_CPF: deve ser um texto entre aspas de 11 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0007', 'AP', 'Campo FM_ING: código inválido (permitidos: C, M, T, N, R, D, G, E, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0008', 'AP', 'Campo TP_REL: código inválido (permitidos: J, M, E, L, F, H, I, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0009', 'AP', 'Campo NR_EXP: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0010', 'AP', 'Campo TP_EXP: código inválido (permitidos: A, D, P, C)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0011', 'AP', 'Campo DT_EXP: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0012', 'AP', 'Campo TP_AMP: código inválido (permitidos: J, M, E, F, G, C)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0013', 'AP', 'Campo NR_AMP: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0014', 'AP', 'Campo DT_AMP: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0015', 'AP', 'Campo DT_PAM: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0016', 'AP', 'Campo DT_POS: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0017', 'AP', 'Campo NR_MAT: deve ser um texto entre aspas de 15 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0018', 'AP', 'Campo ST_FUN: código inválido (permitidos: 1, 2, 3, 4, 5, 6, 7, 9)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0019', 'AP', 'Campo RG_JUR: código inválido (permitidos: E, C, A, P, L, R)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0020', 'AP', 'Campo RG_PRV: código inválido (permitidos: P, G)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0021', 'AP', 'Campo ID_CBO: CBO não cadastrado ou fora do formato (texto entre aspas de 6 caracteres)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0022', 'AP', 'Campo ID_CAR: tipo de cargo do TCM não cadastrado ou fora do formato (texto entre aspas de 2 caracteres)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0023', 'AP', 'Campo CG_HOR: deve ser um número de 2 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0024', 'AP', 'Campo NR_RG: deve ser um texto entre aspas de 13 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0025', 'AP', 'Campo RG_ORG: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0026', 'AP', 'Campo NR_TIT: deve ser um texto entre aspas de 15 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0027', 'AP', 'Campo ES_CIV: código inválido (permitidos: 1, 2, 3, 4, 5, 9)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0028', 'AP', 'Campo GR_INS: código inválido (permitidos: 1 a 9)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0029', 'AP', 'Campo CD_SEX: código inválido (permitidos: 1, 2)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0030', 'AP', 'Campo NOME: deve ser um texto entre aspas de 40 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0031', 'AP', 'Campo MAE: deve ser um texto entre aspas de 40 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0032', 'AP', 'Campo PAI: deve ser um texto entre aspas de 40 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0033', 'AP', 'Campo ENDER: deve ser um texto entre aspas de 255 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0034', 'AP', 'Campo TEL: deve ser um texto entre aspas de 11 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0035', 'AP', 'Campo DT_NAS: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0036', 'AP', 'Linha com menos de 636 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0001', 'IR', 'Campo TP_DOC: deve conter "954"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0002', 'IR', 'Campo CD_MUN: deve ser um texto entre aspas de 3 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0003', 'IR', 'Campo CD_ITN: deve ser um número de 4 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0004', 'IR', 'Campo TP_ITN: código inválido (permitidos: R, D)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0005', 'IR', 'Campo DE_ITN: deve ser um texto entre aspas de 150 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0006', 'IR', 'Campo TP_AMP: código inválido (permitidos: J, M, E, F, G, C)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0007', 'IR', 'Campo NR_AMP: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0008', 'IR', 'Campo DT_AMP: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0009', 'IR', 'Campo DT_PAM: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0010', 'IR', 'Campo NR_NOR: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0011', 'IR', 'Campo DT_NOR: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0012', 'IR', 'Campo DT_PNO: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0013', 'IR', 'Campo CLASS: deve ser O ou E nos itens de remuneração (R) e vazio nos descontos (D)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0014', 'IR', 'Linha com tamanho inválido: 243 caracteres nos itens de remuneração (R), 242 nos descontos (D)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0001', 'CR', 'Campo TP_DOC: deve conter "956"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0002', 'CR', 'Campo CD_MUN: deve ser um texto entre aspas de 3 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0003', 'CR', 'Campo EX_ORC: deve conter "200700"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0004', 'CR', 'Campo CD_ORG: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0005', 'CR', 'Campo CD_UNI: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0006', 'CR', 'Campo NR_CPF: deve ser um texto entre aspas de 11 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0007', 'CR', 'Campo FM_ING: código inválido (permitidos: C, M, T, N, R, D, G, E, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0008', 'CR', 'Campo TP_REL: código inválido (permitidos: J, M, E, L, F, H, I, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0009', 'CR', 'Campo NR_EXP: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0010', 'CR', 'Campo CD_ITN: deve ser um número de 4 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0011', 'CR', 'Campo NR_ECR: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0012', 'CR', 'Campo TP_ECR: código inválido (permitidos: A, D, P, C)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0013', 'CR', 'Campo DT_ECR: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0014', 'CR', 'Campo DT_PCR: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0015', 'CR', 'Linha com tamanho diferente de 103 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0001', 'AF', 'Campo TP_DOC: deve conter "959"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0002', 'AF', 'Campo CD_MUN: deve ser um texto entre aspas de 3 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0003', 'AF', 'Campo EX_ORC: deve conter "200700"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0004', 'AF', 'Campo CD_ORG: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0005', 'AF', 'Campo CD_UNI: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0006', 'AF', 'Campo DT_COM: deve ser um número de 6 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0007', 'AF', 'Campo TP_FOL: código inválido (permitidos: AN, AC, AD, PN, PC, PD, IN, ID, IC)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0008', 'AF', 'Campo DT_EMI: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0009', 'AF', 'Campo NR_CPF: deve ser um texto entre aspas de 11 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0010', 'AF', 'Campo FM_ING: código inválido (permitidos: C, M, T, N, R, D, G, E, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0011', 'AF', 'Campo TP_REL: código inválido (permitidos: J, M, E, L, F, H, I, P, V, S)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0012', 'AF', 'Campo NR_EXP: deve ser um texto entre aspas de 10 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0013', 'AF', 'Campo CD_ITN: deve ser um número de 4 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0014', 'AF', 'Campo VL_ITN: deve ser um número de 13 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0015', 'AF', 'Campo CL_ITN: deve ser O, E ou vazio');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0016', 'AF', 'Linha com tamanho diferente de 106 ou 107 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0017', 'AF', 'Item do agente sem a concessão correspondente no arquivo CR');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0018', 'AF', 'Item do agente sem a folha correspondente no arquivo FP');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0001', 'FP', 'Campo TP_DOC: deve conter "958"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0002', 'FP', 'Campo CD_MUN: deve ser um texto entre aspas de 3 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0003', 'FP', 'Campo EX_ORC: deve conter "200700"');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0004', 'FP', 'Campo CD_ORG: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0005', 'FP', 'Campo CD_UNI: deve ser um texto entre aspas de 2 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0006', 'FP', 'Campo DT_COM: deve ser um número de 6 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0007', 'FP', 'Campo TP_FOL: código inválido (permitidos: AN, AC, AD, PN, PC, PD, IN, ID, IC)');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0008', 'FP', 'Campo DT_EMI: deve ser um número de 8 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0009', 'FP', 'Campo DT_REF: deve ser um número de 6 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0010', 'FP', 'Campo VL_ORC: deve ser um número de 13 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0011', 'FP', 'Campo VL_DSP: deve ser um número de 13 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0012', 'FP', 'Campo VL_EXT: deve ser um número de 13 dígitos');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0013', 'FP', 'Linha com tamanho diferente de 98 caracteres');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0014', 'FP', 'Total orçamentário (VL_ORC) diferente da soma dos itens de classe O do arquivo AF');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0015', 'FP', 'Total de descontos (VL_DSP) diferente da soma dos itens sem classe O ou E do arquivo AF');
INSERT INTO ERROS_SIM (COD_ERRO, TABELA, DESCRICAO) VALUES ('0016', 'FP', 'Total extra-orçamentário (VL_EXT) diferente da soma dos itens de classe E do arquivo AF');
