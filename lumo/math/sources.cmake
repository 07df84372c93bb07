# Units of lumo/math (paths relative to this file).
target_sources(lumo PRIVATE
)
