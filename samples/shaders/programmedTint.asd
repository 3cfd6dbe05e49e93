# Paints its children with their lit colour times a tint, through a pixel program on devices
# with pixel-shader constants and through a tinted material everywhere else.

[Interface]
section = programmedTint

[programmedTint]
attrs =

[configuration]
implementation = fixed
fileName = programmedTint.rules

[fixed]
passes = materialPass

[programmed]
passes = programPass

[materialPass]
attrs = tintMaterial

[programPass]
pushAttrs = program, programOn, tint
popAttrs = tint, programOn, program

[tintMaterial]
type = zeMaterialAttr
fields = _diffuse
_diffuse.value = 0.3 0.7 1 1

[program]
type = zePixelShaderBindAttr
fields = _shader
_shader.value = programText

[programText]
type = zePixelShaderAttr
fields = _shaderData
_shaderData.file = tint.ps

[programOn]
type = zePixelShaderStateAttr
fields = _enable
_enable.value = true

# The tint is pixel constant 2 (the attribute's unit), which the program reads.
[tint]
type = zePixelShaderConstantAttr
fields = _unit, _vector
_unit.value = 2
_vector.value = 0.3 0.7 1 1
